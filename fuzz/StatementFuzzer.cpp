// The statement layer: any one-line statement over the five empty tables, inside a transaction that
// is rolled back, so every input meets the same tables. A refused statement is an EngineError; any
// other way out (a crash, a sanitizer report) is a finding.
#include "fuzz/FuzzFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineError.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

std::unique_ptr<Engine> engine;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    for (const char* table : {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"}) {
        if (!QFile::copy(QStringLiteral(ZELMAR_DATA_DIR "/") + QLatin1String(table),
                         FuzzFolder::path() + QLatin1String(table)))
            std::abort();
    }
    engine = std::make_unique<Engine>(FuzzFolder::path());
    engine->openTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString statement = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    engine->begin();
    try {
        if (statement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            Result result;
            engine->select(statement, &result);
        } else {
            engine->execute(statement);
        }
    } catch (const EngineError&) {
    }
    engine->rollback();
    return 0;
}
