// What stops the carrying over of a Paradox table: the file it concerns and, in Russian, what is wrong
// with it. Nothing has changed in the program folder when it is raised.
#pragma once

#include <QString>

#include <stdexcept>

class ParadoxError : public std::runtime_error {
public:
    ParadoxError(QString file, QString problem)
        : std::runtime_error((file + QStringLiteral(": ") + problem).toStdString()), fileName(std::move(file)),
          reason(std::move(problem)) {}

    const QString& file() const { return fileName; }
    const QString& problem() const { return reason; }
    // "файл oper.db: <problem>"
    QString text() const { return QStringLiteral("файл %1: %2").arg(fileName, reason); }

private:
    QString fileName;
    QString reason;
};
