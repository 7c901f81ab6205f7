// One table file of the old desktop database engine (Paradox), opened for reading through pxlib. The
// header, the field list, the Autoinc counter and every record come from the library; this class adds
// the checks the library leaves out (a file cut short, a block list that does not add up to the
// header's record count) and reads the records in their stored order block by block, so that a table
// of millions of rows is read in one pass rather than one search per record.
//
// Field values are read by field position from the record the library returned: Alpha as the bytes
// as stored (Windows-1251 text whatever code page the header names), Number as the stored double,
// Date as a calendar day, Time as whole seconds of the day. Every accessor tells an empty field apart.
#pragma once

#include "paradox/ParadoxError.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdio>
#include <functional>
#include <memory>

struct px_doc;

class ParadoxTable {
public:
    enum class Type { Alpha, Number, Date, Time, Autoinc, Other };
    struct Field {
        QString name;
        Type type;
        int width;    // bytes in the record
        int offset;   // of the field in the record
        int typeCode; // the engine's own type number
    };

    // Opens `path`; ParadoxError (naming `fileName`) when it is no Paradox table or is damaged.
    // `checkData` false reads the header only. `mapFile` false leaves the library to read the file
    // through stdio as it does on its own (the benchmark's floor).
    ParadoxTable(const QString& path, const QString& fileName, bool checkData = true, bool mapFile = true);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // True when the file's header is that of a Paradox data table (read by the library), whatever
    // state the data behind it is in.
    static bool isParadox(const QString& path);

    const QVector<Field>& fields() const { return fieldList; }
    int recordCount() const;
    // The Autoinc counter stored in the header: the last id the engine handed out.
    int autoincCounter() const;
    int codePage() const;

    // Calls `visit` with every record in stored order; stops early when it returns false.
    // ParadoxError when a record cannot be read.
    void forEachRecord(const std::function<bool(const char* record)>& visit);

    // The field's value in `record`; `empty` is set when the field holds nothing.
    QByteArray alpha(const char* record, int field, bool* empty) const;
    double number(const char* record, int field, bool* empty) const;
    // Invalid when empty; ParadoxError when the stored day is no calendar day.
    QDate date(const char* record, int field, bool* empty) const;
    // Seconds since midnight, any fraction of a second dropped.
    int timeSeconds(const char* record, int field, bool* empty) const;
    int autoinc(const char* record, int field, bool* empty) const;

    const QString& fileName() const { return name; }
    // What the library last reported, for a message.
    QString lastLibraryMessage() const { return libraryMessage; }

private:
    static void onLibraryError(px_doc* doc, int level, const char* message, void* self);
    // The library's reads served from the file mapped into memory (see useMappedFile()).
    static size_t readMapped(px_doc* doc, struct px_stream* stream, size_t bytes, void* buffer);
    static int seekMapped(px_doc* doc, struct px_stream* stream, long offset, int whence);
    static long tellMapped(px_doc* doc, struct px_stream* stream);
    void useMappedFile(QFile* source);
    void checkBlocks(long long fileSize);
    [[noreturn]] void fail(const QString& problem) const;
    long fourBytes(const char* record, int field, bool* empty) const;

    struct Closer {
        void operator()(std::FILE* f) const;
        void operator()(px_doc* d) const;
    };

    QString name;
    // Declared before the document, so the mapping outlives it.
    std::unique_ptr<QFile> mappedFile;
    const uchar* mapped = nullptr;
    long long mappedSize = 0;
    long long position = 0;
    std::unique_ptr<std::FILE, Closer> file;
    std::unique_ptr<px_doc, Closer> doc;
    QVector<Field> fieldList;
    QString libraryMessage;
};
