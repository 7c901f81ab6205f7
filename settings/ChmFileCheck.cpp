/*
 * Walks the CHM container's structure over an in-memory copy of the whole file before chmlib opens
 * it. Directory::read checks the file and directory headers, follows the chain of listing pages
 * and the tree of index pages, collects every object entry, and then bounds each object against
 * the data region or, for compressed objects, against the expanded length taken from the reset
 * table. Every read goes through Bytes, whose range check throws, and every inconsistency throws
 * the same ChmError through damaged(). Nothing is kept: verify either returns or throws.
 */
#include "settings/ChmFileCheck.h"

#include "settings/ChmFile.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <vector>

namespace {

// chmlib's limits: a name longer than this is refused; compressed blocks carry this much slack.
constexpr quint64 MaxPathLength = 512;
// Extra room allowed per compressed block beyond the block size in checkResetTable.
constexpr quint64 CompressedSlack = 6144;
// Upper bound both for the directory page length and for the reset table's block size.
constexpr quint64 MaxBlockLength = 1024 * 1024;

const char* const ResetTablePath = "::DataSpace/Storage/MSCompressed/Transform/"
                                   "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
const char* const ContentPath = "::DataSpace/Storage/MSCompressed/Content";
const char* const ControlDataPath = "::DataSpace/Storage/MSCompressed/ControlData";

// One message for every structural fault, the same one ChmFile gives when chmlib refuses the file.
[[noreturn]] void damaged() {
    throw ChmError("это не файл справки CHM или он поврежден");
}

// A view of bytes whose every read is bounded; reading past its end means a damaged file.
class Bytes {
public:
    Bytes(const char* data, quint64 size) : data(data), size(size) {}

    quint64 length() const { return size; }
    Bytes part(quint64 at, quint64 count) const {
        // Written as count > size - at rather than at + count > size, so huge values read from the
        // file cannot wrap around and pass.
        if (at > size || count > size - at)
            damaged();
        return Bytes(data + at, count);
    }
    quint32 word32(quint64 at) const {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(part(at, 4).data));
    }
    quint64 word64(quint64 at) const {
        return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(part(at, 8).data));
    }
    bool startsWith(const char* signature) const {
        // Compares exactly the first four bytes; a shorter view never matches.
        return size >= 4 && QByteArray::fromRawData(data, 4) == QByteArray::fromRawData(signature, 4);
    }
    QByteArray text(quint64 at, quint64 count) const {
        const Bytes t = part(at, count);
        return QByteArray(t.data, qsizetype(t.size));
    }
    // A directory number: seven bits a byte, the high bit set on every byte but the last.
    quint64 number(quint64& at) const {
        quint64 value = 0;
        // At most nine bytes are taken; for example the bytes 0x81 0x05 give 1, then (1 << 7) | 5
        // = 133, and `at` ends past the last byte read.
        for (int bytes = 0; bytes < 9; ++bytes) {
            const uchar byte = uchar(part(at++, 1).data[0]);
            value = (value << 7) | (byte & 0x7f);
            if (byte < 0x80)
                return value;
        }
        damaged();
    }

private:
    const char* data;
    quint64 size;
};

struct Entry {
    quint64 space;
    quint64 start;
    quint64 length;
};

class Directory {
public:
    explicit Directory(const Bytes& file) : file(file) {}

    void read() {
        readHeaders();
        walkListing();
        // An index root of -1 or below means there is no index tree, so the walk starts at the
        // first listing page instead.
        walkIndex(indexRoot <= -1 ? indexHead : indexRoot);
        checkObjects();
    }

private:
    // The file header names the directory; the directory header its page size and first pages.
    void readHeaders() {
        if (!file.startsWith("ITSF"))
            damaged();
        const quint32 version = file.word32(4);
        const quint32 headerLength = file.word32(8);
        // Only these two version and header-length pairs are accepted; any other pair is refused
        // before its offsets are read.
        if (!((version == 2 && headerLength == 0x58) || (version == 3 && headerLength == 0x60)))
            damaged();
        const quint64 directoryOffset = file.word64(0x48);
        const quint64 directoryLength = file.word64(0x50);
        // A version 3 header stores the data offset itself; in version 2 the data begins right
        // after the directory.
        dataOffset = version == 3 ? file.word64(0x58) : directoryOffset + directoryLength;
        if (dataOffset > file.length())
            damaged();
        const Bytes directory = file.part(directoryOffset, directoryLength);
        if (!directory.startsWith("ITSP") || directory.word32(4) != 1 || directory.word32(8) != 0x54)
            damaged();
        blockLength = directory.word32(0x10);
        indexRoot = qint32(directory.word32(0x1c));
        indexHead = qint32(directory.word32(0x20));
        // The lower bound keeps the page header reads below within one page and keeps blockLength
        // minus a header length in entriesEnd from wrapping below zero.
        if (blockLength < 0x20 || blockLength > MaxBlockLength)
            damaged();
        // A directory shorter than its 0x54-byte header fails in part() here, because the wrapped
        // length exceeds what remains.
        pages = directory.part(0x54, directoryLength - 0x54);
        // A trailing partial page is not counted; for example 10000 bytes of pages with a block
        // length of 4096 give 2 pages.
        pageCount = pages.length() / blockLength;
    }

    Bytes page(qint64 number) const {
        if (number < 0 || quint64(number) >= pageCount)
            damaged();
        return pages.part(quint64(number) * blockLength, blockLength);
    }

    // The listing pages form a chain, each naming the next; chmlib's enumeration follows it.
    void walkListing() {
        QSet<qint64> seen;
        // A chain that comes back to a page already read is refused instead of looping forever.
        for (qint64 number = indexHead; number != -1;) {
            if (seen.contains(number))
                damaged();
            seen.insert(number);
            const Bytes listing = page(number);
            if (!listing.startsWith("PMGL"))
                damaged();
            readListing(listing);
            // The next page number is read as signed 32 bits, so the all-ones word becomes -1 and
            // ends the chain.
            number = qint32(listing.word32(0x10));
        }
    }

    // The entries of a listing page: name, section, start and length of each object.
    void readListing(const Bytes& listing) {
        const quint64 end = entriesEnd(listing, 0x14);
        for (quint64 at = 0x14; at < end;) {
            const QByteArray name = readName(listing, at);
            Entry entry;
            entry.space = listing.number(at);
            entry.start = listing.number(at);
            entry.length = listing.number(at);
            // chmlib knows sections 0 and 1 only: another number passes its checks for both and leads
            // it into dividing by zero.
            if (at > end || entry.space > 1)
                damaged();
            // A listing page reached again from the index tree re-inserts the same names, which
            // only replaces equal entries.
            objects.insert(name, entry);
        }
    }

    // The index pages form a tree over the listing pages; chmlib's look-up descends it from its root.
    void walkIndex(qint64 root) {
        QSet<qint64> seen;
        // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack; a
        // page reached twice, by a cycle or from two parents, is refused.
        std::vector<qint64> waiting{root};
        while (!waiting.empty()) {
            const qint64 number = waiting.back();
            waiting.pop_back();
            if (seen.contains(number))
                damaged();
            seen.insert(number);
            const Bytes index = page(number);
            if (index.startsWith("PMGL")) {
                readListing(index);
                continue;
            }
            if (!index.startsWith("PMGI"))
                damaged();
            const quint64 end = entriesEnd(index, 0x08);
            for (quint64 at = 0x08; at < end;) {
                readName(index, at);
                // Each index entry's name is read only to step past it; the number after it is a
                // child page.
                waiting.push_back(qint64(index.number(at)));
                if (at > end)
                    damaged();
            }
        }
    }

    quint64 entriesEnd(const Bytes& directoryPage, quint64 headerLength) const {
        const quint64 freeSpace = directoryPage.word32(4);
        // For example, a block length of 4096 with 96 free bytes puts the end of the entries at
        // 4000; free space larger than the page minus its header is refused, so the end never
        // falls before the header.
        if (freeSpace > blockLength - headerLength)
            damaged();
        return blockLength - freeSpace;
    }

    static QByteArray readName(const Bytes& directoryPage, quint64& at) {
        const quint64 length = directoryPage.number(at);
        // Names longer than chmlib accepts are refused before their bytes are read.
        if (length > MaxPathLength)
            damaged();
        const QByteArray name = directoryPage.text(at, length);
        at += length;
        return name;
    }

    // Objects of section 0 lie in the file after its data offset; objects of section 1 in the
    // compressed content, whose blocks the reset table bounds.
    void checkObjects() {
        // Every section-0 object must lie wholly within the bytes after the data offset; part()
        // throws otherwise.
        const Bytes data = file.part(dataOffset, file.length() - dataOffset);
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            if (it->space == 0)
                data.part(it->start, it->length);
            else if (it->length > quint64(ChmFileCheck::MaxObjectSize))
                damaged();
        }
        // Without all three compression objects, or when any of them is not stored uncompressed,
        // the compressed checks are skipped.
        if (!objects.contains(ResetTablePath) || !objects.contains(ContentPath) ||
            !objects.contains(ControlDataPath))
            return;
        const Entry table = objects.value(ResetTablePath);
        const Entry content = objects.value(ContentPath);
        const Entry control = objects.value(ControlDataPath);
        if (table.space != 0 || content.space != 0 || control.space != 0)
            return;
        checkControlData(data.part(control.start, control.length));
        // The reset table's compressed length must not exceed the stored length of the content.
        const quint64 expanded = checkResetTable(data.part(table.start, table.length), content.length);
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            // For example, an expanded length of 1000 refuses an object at 900 of length 200,
            // since 200 > 1000 - 900.
            if (it->space != 0 && (it->start > expanded || it->length > expanded - it->start))
                damaged();
        }
    }

    // The compression's window and reset interval; chmlib divides by both.
    static void checkControlData(const Bytes& control) {
        if (control.length() < 0x18 || control.text(4, 4) != "LZXC")
            damaged();
        const quint32 version = control.word32(8);
        quint32 resetInterval = control.word32(0x0c);
        quint32 windowSize = control.word32(0x10);
        const quint32 windowsPerReset = control.word32(0x14);
        if (version == 2) {
            // Version 2 counts both values in units of 0x8000; the guard keeps the multiplication
            // within 32 bits.
            if (resetInterval > 0xffffffffu / 0x8000 || windowSize > 0xffffffffu / 0x8000)
                damaged();
            resetInterval *= 0x8000;
            windowSize *= 0x8000;
        }
        const bool powerOfTwo = windowSize != 0 && (windowSize & (windowSize - 1)) == 0;
        // For example, version 2 with 2 and 2 gives 65536 for both; the window is a power of two
        // within range, 65536 is a multiple of 32768, and with one window per reset the quotient
        // times it is 2, so it passes.
        if (!powerOfTwo || windowSize < (1u << 15) || windowSize > (1u << 21) ||
            resetInterval % (windowSize / 2) != 0 || resetInterval / (windowSize / 2) * windowsPerReset == 0)
            damaged();
    }

    // Returns the length of the content once expanded.
    quint64 checkResetTable(const Bytes& table, quint64 contentLength) const {
        // The reset table's first word must be 2.
        if (table.word32(0) != 2)
            damaged();
        const quint64 blockCount = table.word32(4);
        const quint64 tableOffset = table.word32(0x0c);
        const quint64 expanded = table.word64(0x10);
        const quint64 compressed = table.word64(0x18);
        const quint64 block = table.word64(0x20);
        if (block == 0 || block > MaxBlockLength || expanded > quint64(ChmFileCheck::MaxFileSize) ||
            compressed > contentLength)
            damaged();
        // blockCount comes from a 32-bit word, so blockCount * 8 cannot overflow; the whole start
        // table must lie within the reset table.
        const Bytes starts = table.part(tableOffset, blockCount * 8);
        for (quint64 i = 0; i < blockCount; ++i) {
            const quint64 start = starts.word64(i * 8);
            // The last block ends at the compressed length from the table's header.
            const quint64 end = i + 1 < blockCount ? starts.word64((i + 1) * 8) : compressed;
            // Starts must not decrease, and no block may take more than the block size plus the
            // slack; with a block of 32768 that is at most 38912 bytes.
            if (start > end || end - start > block + CompressedSlack)
                damaged();
        }
        return expanded;
    }

    Bytes file;
    Bytes pages{nullptr, 0};
    quint64 dataOffset = 0;
    quint64 blockLength = 0;
    quint64 pageCount = 0;
    // -1 stands for no page until readHeaders fills these in.
    qint64 indexRoot = -1;
    qint64 indexHead = -1;
    // Keyed by the raw name bytes; filled by both walks and read by checkObjects.
    QHash<QByteArray, Entry> objects;
};

} // namespace

void ChmFileCheck::verify(const QByteArray& bytes) {
    if (bytes.size() > MaxFileSize)
        damaged();
    // The size check comes before any parsing, and the Directory lives only for this one walk.
    Directory(Bytes(bytes.constData(), quint64(bytes.size()))).read();
}
