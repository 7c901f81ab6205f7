/*
 * Registers itself with the engine for its lifetime. changes() keeps each recorded statement whose
 * trimmed text does not begin with SELECT.
 */
#include "platform/engine/StatementRecorder.h"

#include "platform/engine/Engine.h"

StatementRecorder::StatementRecorder(Engine& e) : engine(e) { engine.setRecorder(this); }

StatementRecorder::~StatementRecorder() { engine.setRecorder(nullptr); }

QStringList StatementRecorder::changes() const {
    QStringList out;
    for (const QString& statement : recorded) {
        if (!statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            out.append(statement);
    }
    return out;
}
