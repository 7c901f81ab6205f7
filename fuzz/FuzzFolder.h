// The scratch folder of a fuzzer run: one temporary folder for the whole run, where each input is
// written as the file the reader under test opens.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class FuzzFolder {
public:
    // The folder, made at the first call and removed at the end of the run.
    static QString path();
    // Writes `data` as `name` in the folder and returns the file's path.
    static QString write(const QString& name, const uint8_t* data, size_t size);
};
