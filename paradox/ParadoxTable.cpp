#include "paradox/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

// The first bytes of the header, read before the library is given the file.
constexpr int kFixedHeaderBytes = 0x60;
constexpr long kEmptyFourBytes = std::numeric_limits<int>::min(); // four zero bytes, as the library reads them
// Day 1 of the engine's dates is 1 January of year 1: its serial day number.
constexpr long kSerialDayOfDayZero = 1721425;
constexpr int kMillisecondsPerDay = 24 * 60 * 60 * 1000;

void bootLibrary() {
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });
}

ParadoxTable::Type typeOf(int code) {
    switch (code) {
    case pxfAlpha:
        return ParadoxTable::Type::Alpha;
    case pxfNumber:
        return ParadoxTable::Type::Number;
    case pxfDate:
        return ParadoxTable::Type::Date;
    case pxfTime:
        return ParadoxTable::Type::Time;
    case pxfAutoInc:
        return ParadoxTable::Type::Autoinc;
    default:
        return ParadoxTable::Type::Other;
    }
}

bool startsLikeSqlite(const QByteArray& head) { return head.startsWith("SQLite format 3"); }

quint32 littleEndian(const QByteArray& bytes, int at, int length) {
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// What in the header would have the library work without end: data blocks the file does not hold
// (it follows the header's block count), or encryption (it decrypts every block for each block
// header it reads). The old program's tables are never encrypted.
QString headerFault(const QByteArray& head, long long size) {
    const int headerSize = int(littleEndian(head, 0x02, 2));
    const int fileType = quint8(head.at(0x04));
    const int blockKilobytes = quint8(head.at(0x05));
    const long long blocks = littleEndian(head, 0x0E, 2);
    if (headerSize == 0 || (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || blockKilobytes < 1 ||
        blockKilobytes > 32)
        return QStringLiteral("не является таблицей Paradox");
    const long long needed = headerSize + blocks * blockKilobytes * 0x400LL;
    if (needed > size)
        return QStringLiteral("файл обрезан: по заголовку в нем %1 байт, а на диске %2").arg(needed).arg(size);
    const quint32 encryption = littleEndian(head, 0x25, 4);
    const quint32 laterEncryption = littleEndian(head, 0x5C, 4);
    if ((encryption != 0 && encryption != 0xFF00FF00u) || (encryption == 0xFF00FF00u && laterEncryption != 0))
        return QStringLiteral("таблица зашифрована паролем");
    return QString();
}

// A chain of data blocks that runs in a circle or out of the file: the library follows the chain as it
// opens the table and would never come back. Each block starts with the number of the next (0 ends
// the chain); every chain the header can name is walked, at most once through each block.
QString blockChainFault(QFile& file, const QByteArray& head, long long size) {
    const int headerSize = int(littleEndian(head, 0x02, 2));
    const long long blockBytes = quint8(head.at(0x05)) * 0x400LL;
    const long long blocksInFile = (size - headerSize) / blockBytes;
    for (const int at : {0x0C, 0x0E}) {
        QVector<bool> seen(int(qMax(0LL, blocksInFile)) + 1, false);
        for (long long block = littleEndian(head, at, 2); block != 0;) {
            if (block > blocksInFile || seen[int(block)])
                return QStringLiteral("заголовок поврежден: цепочка блоков данных выходит за файл или замкнута");
            seen[int(block)] = true;
            if (!file.seek(headerSize + (block - 1) * blockBytes))
                return QStringLiteral("файл не читается");
            const QByteArray next = file.read(2);
            if (next.size() != 2)
                return QStringLiteral("файл не читается");
            block = littleEndian(next, 0, 2);
        }
    }
    return QString();
}

// Restores the library's list of data blocks after a read that handed it a part of the list.
class BlockWindow {
public:
    explicit BlockWindow(px_doc* d) : doc(d), first(d->px_indexdata), length(d->px_indexdatalen) {}
    ~BlockWindow() {
        doc->px_indexdata = first;
        doc->px_indexdatalen = length;
    }
    BlockWindow(const BlockWindow&) = delete;
    BlockWindow& operator=(const BlockWindow&) = delete;
    pxpindex_t* blocks() const { return static_cast<pxpindex_t*>(first); }
    int count() const { return length; }
    // From now on the library's search for a record starts at block `index` of the list.
    void startAt(int index) {
        doc->px_indexdata = blocks() + index;
        doc->px_indexdatalen = length - index;
    }

private:
    px_doc* doc;
    void* first;
    int length;
};

} // namespace

void ParadoxTable::onLibraryError(px_doc*, int level, const char* message, void* self) {
    if (level != PX_Warning && self && message)
        static_cast<ParadoxTable*>(self)->libraryMessage = QString::fromLocal8Bit(message);
}

ParadoxTable::ParadoxTable(const QString& path, const QString& tableFileName, bool checkData, bool mapFile)
    : name(tableFileName) {
    bootLibrary();
    QFile probe(path);
    if (!probe.exists())
        fail(QStringLiteral("файл не найден"));
    if (!probe.open(QIODevice::ReadOnly))
        fail(QStringLiteral("файл не открывается (%1)").arg(probe.errorString()));
    const QByteArray head = probe.read(kFixedHeaderBytes);
    const long long size = probe.size();
    if (startsLikeSqlite(head) || head.size() < kFixedHeaderBytes)
        fail(QStringLiteral("не является таблицей Paradox"));
    QString fault = headerFault(head, size);
    if (fault.isEmpty())
        fault = blockChainFault(probe, head, size);
    probe.close();
    if (!fault.isEmpty())
        fail(fault);
    file.reset(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        fail(QStringLiteral("файл не открывается (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    doc.reset(PX_new3(&ParadoxTable::onLibraryError, nullptr, nullptr, nullptr, this));
    if (!doc || PX_open_fp(doc.get(), file.get()) < 0 || !doc->px_head)
        fail(QStringLiteral("не является таблицей Paradox") +
             (libraryMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(libraryMessage)));
    const pxhead_t* header = doc->px_head;
    // The library reads a header cut short as if the missing bytes were there.
    if (header->px_headersize > size)
        fail(QStringLiteral("файл обрезан: заголовок таблицы занимает %1 байт, а в файле их %2")
                 .arg(header->px_headersize)
                 .arg(size));
    if (header->px_filetype != pxfFileTypNonIndexDB && header->px_filetype != pxfFileTypIndexDB)
        fail(QStringLiteral("это не таблица данных Paradox, а служебный файл (индекс)"));
    int offset = 0;
    for (int i = 0; i < header->px_numfields; ++i) {
        const pxfield_t& f = header->px_fields[i];
        fieldList.append({QString::fromLatin1(f.px_fname), typeOf(f.px_ftype), f.px_flen, offset, f.px_ftype});
        offset += f.px_flen;
    }
    if (offset != header->px_recordsize)
        fail(QStringLiteral("заголовок поврежден: длина записи %1 байт не равна сумме длин полей %2")
                 .arg(header->px_recordsize)
                 .arg(offset));
    if (checkData) {
        checkBlocks(size);
        auto source = std::make_unique<QFile>(path);
        if (mapFile && source->open(QIODevice::ReadOnly))
            useMappedFile(source.release());
    }
}

// The library reads a record with two seeks and two reads of the file, each a system call through
// stdio; served from the mapped file the same calls cost nothing, which halves a large conversion.
// The library's own code does all the reading still: only its file access is replaced, through the
// document's I/O hooks, which it calls for every read.
void ParadoxTable::useMappedFile(QFile* source) {
    mappedFile.reset(source);
    mappedSize = source->size();
    mapped = source->map(0, mappedSize);
    if (!mapped)
        return;
    position = 0;
    doc->read = &ParadoxTable::readMapped;
    doc->seek = &ParadoxTable::seekMapped;
    doc->tell = &ParadoxTable::tellMapped;
}

size_t ParadoxTable::readMapped(px_doc* d, px_stream*, size_t bytes, void* buffer) {
    auto* self = static_cast<ParadoxTable*>(d->errorhandler_user_data);
    const long long available = std::max<long long>(0, self->mappedSize - self->position);
    const size_t count = size_t(std::min<long long>(available, (long long)bytes));
    std::memcpy(buffer, self->mapped + self->position, count);
    self->position += (long long)count;
    return count;
}

int ParadoxTable::seekMapped(px_doc* d, px_stream*, long offset, int whence) {
    auto* self = static_cast<ParadoxTable*>(d->errorhandler_user_data);
    const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->position : self->mappedSize;
    if (base + offset < 0)
        return -1;
    self->position = base + offset;
    return 0;
}

long ParadoxTable::tellMapped(px_doc* d, px_stream*) { return long(static_cast<ParadoxTable*>(d->errorhandler_user_data)->position); }

ParadoxTable::~ParadoxTable() = default;

void ParadoxTable::Closer::operator()(std::FILE* f) const { std::fclose(f); }

// The document is closed before its file: the library does not close a file it was handed.
void ParadoxTable::Closer::operator()(px_doc* d) const {
    PX_close(d);
    PX_delete(d);
}

bool ParadoxTable::isParadox(const QString& path) {
    try {
        ParadoxTable table(path, QFileInfo(path).fileName(), false);
        return true;
    } catch (const ParadoxError&) {
        return false;
    }
}

void ParadoxTable::fail(const QString& problem) const { throw ParadoxError(name, problem); }

// The library trusts the header's block count and each block's own record count; a file cut short
// or a block list that does not add up would have it read past the data.
void ParadoxTable::checkBlocks(long long fileSize) {
    const pxhead_t* header = doc->px_head;
    const long long blockBytes = header->px_maxtablesize * 0x400LL;
    const long long needed = header->px_headersize + header->px_fileblocks * blockBytes;
    if (fileSize < needed)
        fail(QStringLiteral("файл обрезан: по заголовку в нем %1 байт, а на диске %2").arg(needed).arg(fileSize));
    if (header->px_numrecords < 0)
        fail(QStringLiteral("файл поврежден: отрицательное число записей в заголовке"));
    const int perBlock = int((blockBytes - 6) / header->px_recordsize);
    const auto* blocks = static_cast<const pxpindex_t*>(doc->px_indexdata);
    long long counted = 0;
    for (int j = 0; j < doc->px_indexdatalen && counted < header->px_numrecords; ++j) {
        if (blocks[j].blocknumber < 1 || blocks[j].blocknumber > int(header->px_fileblocks) ||
            blocks[j].numrecords < 0 || blocks[j].numrecords > perBlock)
            fail(QStringLiteral("файл поврежден: неверный заголовок блока данных %1").arg(j + 1));
        counted += blocks[j].numrecords;
    }
    if (counted != header->px_numrecords)
        fail(QStringLiteral("файл поврежден: в блоках данных %1 записей, а в заголовке %2")
                 .arg(counted)
                 .arg(header->px_numrecords));
}

int ParadoxTable::recordCount() const { return doc->px_head->px_numrecords; }
int ParadoxTable::autoincCounter() const { return doc->px_head->px_autoinc; }
int ParadoxTable::codePage() const { return doc->px_head->px_doscodepage; }

// The library finds record n by walking its block list from the start, so reading a table record by
// record costs a walk per record; handing it the list from the current block on makes each search
// end at once, and the records come in the same order.
void ParadoxTable::forEachRecord(const std::function<bool(const char*)>& visit) {
    QByteArray buffer(doc->px_head->px_recordsize, '\0');
    BlockWindow window(doc.get());
    int remaining = doc->px_head->px_numrecords;
    for (int j = 0; j < window.count() && remaining > 0; ++j) {
        const int inBlock = window.blocks()[j].numrecords;
        window.startAt(j);
        for (int r = 0; r < inBlock; ++r, --remaining) {
            if (!PX_get_record(doc.get(), r, buffer.data()))
                fail(QStringLiteral("файл поврежден: запись %1 не читается%2")
                         .arg(doc->px_head->px_numrecords - remaining + 1)
                         .arg(libraryMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(libraryMessage)));
            if (!visit(buffer.constData()))
                return;
        }
    }
}

QByteArray ParadoxTable::alpha(const char* record, int field, bool* empty) const {
    const Field& f = fieldList.at(field);
    char* value = nullptr;
    const int got = PX_get_data_alpha(doc.get(), const_cast<char*>(record) + f.offset, f.width, &value);
    *empty = got <= 0 || !value;
    QByteArray bytes;
    if (value) {
        bytes = QByteArray(value, int(qstrnlen(value, uint(f.width))));
        doc->free(doc.get(), value);
    }
    if (bytes.isEmpty())
        *empty = true;
    return bytes;
}

double ParadoxTable::number(const char* record, int field, bool* empty) const {
    const Field& f = fieldList.at(field);
    double value = 0;
    *empty = PX_get_data_double(doc.get(), const_cast<char*>(record) + f.offset, f.width, &value) <= 0;
    return *empty ? 0.0 : value;
}

// Dates, times and ids are four bytes; four zero bytes are an empty field, which the library reads
// as the smallest integer rather than reporting it empty.
long ParadoxTable::fourBytes(const char* record, int field, bool* empty) const {
    const Field& f = fieldList.at(field);
    long value = 0;
    const int got = PX_get_data_long(doc.get(), const_cast<char*>(record) + f.offset, f.width, &value);
    *empty = got == 0 || value == kEmptyFourBytes;
    return value;
}

QDate ParadoxTable::date(const char* record, int field, bool* empty) const {
    const long days = fourBytes(record, field, empty);
    if (*empty)
        return QDate();
    int year = 0;
    int month = 0;
    int day = 0;
    if (days > 0)
        PX_SdnToGregorian(days + kSerialDayOfDayZero, &year, &month, &day);
    const QDate result(year, month, day);
    if (days <= 0 || !result.isValid() || year > 9999)
        fail(QStringLiteral("в поле %1 не дата (%2)").arg(fieldList.at(field).name).arg(days));
    return result;
}

int ParadoxTable::timeSeconds(const char* record, int field, bool* empty) const {
    const long milliseconds = fourBytes(record, field, empty);
    if (*empty)
        return 0;
    if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay)
        fail(QStringLiteral("в поле %1 не время суток (%2)").arg(fieldList.at(field).name).arg(milliseconds));
    return int(milliseconds / 1000);
}

int ParadoxTable::autoinc(const char* record, int field, bool* empty) const {
    return int(fourBytes(record, field, empty));
}
