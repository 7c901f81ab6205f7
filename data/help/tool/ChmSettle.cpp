/*
 * Rewrites a compiled help file in place so that every string in its /#STRINGS object loses a
 * given prefix. The compile times are cleared as well. readLayout walks the header and directory
 * chunks straight from the file's bytes and records where each entry's section and offset numbers
 * sit and how wide they are. readObject gets an object's contents through chmlib. settle appends
 * the rewritten strings at the file's end, overwrites the /#STRINGS entry's numbers in place to
 * point there, and fixes the file size word. contextMap and contents only read, listing the
 * context numbers and the titles and topic names.
 */
#include "ChmSettle.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <chm_lib.h>

namespace {

// Little-endian: the byte at `at` is the lowest.
quint32 word32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

quint64 word64(const QByteArray& b, qsizetype at) { return quint64(word32(b, at)) | quint64(word32(b, at + 4)) << 32; }

void putWord32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void putWord64(QByteArray& b, qsizetype at, quint64 v) {
    putWord32(b, at, quint32(v));
    putWord32(b, at + 4, quint32(v >> 32));
}

// A directory number: 7 bits a byte, high bit set on every byte but the last.
quint64 readEncint(const QByteArray& b, qsizetype* at) {
    quint64 value = 0;
    quint8 byte = 0;
    // For example, bytes 0x81 0x05 give (1 << 7) | 5 = 133 and move *at on by two.
    do {
        byte = quint8(b[(*at)++]);
        value = (value << 7) | (byte & 0x7f);
    } while (byte & 0x80);
    return value;
}

// Writes `value` into exactly `width` bytes (leading bytes 0x80 when it needs fewer); false when it
// needs more.
bool putEncint(QByteArray& b, qsizetype at, int width, quint64 value) {
    // Bytes are filled from last to first, low 7 bits last. For example, width 2 and value 133
    // give 0x81 0x05, and value 5 gives 0x80 0x05. Bits left over after `width` bytes mean the
    // value does not fit.
    for (int i = width - 1; i >= 0; --i) {
        b[at + i] = char((value & 0x7f) | (i == width - 1 ? 0 : 0x80));
        value >>= 7;
    }
    return value == 0;
}

// One directory entry, together with the file positions and byte widths of its section and offset
// numbers, so that settle can overwrite them without moving any other byte.
struct Entry {
    quint64 section = 0, offset = 0, length = 0;
    qsizetype sectionAt = -1, offsetAt = -1;
    int sectionWidth = 0, offsetWidth = 0;
};

struct Layout {
    quint64 fileSizeAt = 0; // in header section 0
    // The base that a section-0 entry's offset is added to, to find its bytes in the file.
    quint64 contentOffset = 0;
    QHash<QByteArray, Entry> entries;
};

// Returns an empty string on success, or the reason the file cannot be read.
QString readLayout(const QByteArray& f, Layout* out) {
    if (f.size() < 0x60 || !f.startsWith("ITSF") || word32(f, 4) != 3)
        return QStringLiteral("not a version 3 CHM file");
    const quint64 section0 = word64(f, 0x38);
    const quint64 section1 = word64(f, 0x48);
    out->contentOffset = word64(f, 0x58);
    out->fileSizeAt = section0 + 8;
    if (section1 + 0x54 > quint64(f.size()) || f.mid(section1, 4) != "ITSP")
        return QStringLiteral("no directory");
    const quint32 chunkSize = word32(f, section1 + 0x10);
    const quint32 chunks = word32(f, section1 + 0x2c);
    // Chunks lie back to back from section1 + 0x54, each chunkSize bytes long. Chunks not marked
    // PMGL hold no entries here and are skipped.
    for (quint32 c = 0; c < chunks; ++c) {
        const qsizetype chunk = qsizetype(section1 + 0x54 + quint64(c) * chunkSize);
        if (chunk + chunkSize > f.size())
            return QStringLiteral("directory chunk beyond the file");
        if (f.mid(chunk, 4) != "PMGL")
            continue;
        // The entries stop short of the chunk's end by the count stored at chunk + 4. They start
        // 0x14 bytes into the chunk.
        const qsizetype end = chunk + chunkSize - word32(f, chunk + 4);
        for (qsizetype at = chunk + 0x14; at < end;) {
            const quint64 nameLength = readEncint(f, &at);
            const QByteArray name = f.mid(at, qsizetype(nameLength));
            at += qsizetype(nameLength);
            Entry e;
            e.sectionAt = at;
            e.section = readEncint(f, &at);
            e.sectionWidth = int(at - e.sectionAt);
            e.offsetAt = at;
            e.offset = readEncint(f, &at);
            e.offsetWidth = int(at - e.offsetAt);
            e.length = readEncint(f, &at);
            // A name that appears twice keeps its last entry.
            out->entries.insert(name, e);
        }
    }
    return QString();
}

// Returns an empty string when the whole object was read into `bytes`.
QString readObject(const QString& path, const char* name, QByteArray* bytes) {
    chmFile* chm = chm_open(QFile::encodeName(path).constData());
    if (!chm)
        return QStringLiteral("chmlib cannot open %1").arg(path);
    chmUnitInfo unit;
    QString error;
    if (chm_resolve_object(chm, name, &unit) != CHM_RESOLVE_SUCCESS) {
        error = QStringLiteral("%1 holds no %2").arg(path, QLatin1String(name));
    } else {
        bytes->resize(qsizetype(unit.length));
        if (chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(bytes->data()), 0, LONGINT64(unit.length)) !=
            LONGINT64(unit.length))
            error = QStringLiteral("cannot read %1 of %2").arg(QLatin1String(name), path);
    }
    chm_close(chm);
    return error;
}

// Every string that starts with the prefix loses it; the string keeps its offset and the freed bytes
// become zeros, so every offset into the strings stays right.
QByteArray withoutPrefix(QByteArray strings, const QByteArray& prefix) {
    for (qsizetype at = 0; at < strings.size();) {
        const qsizetype end = strings.indexOf('\0', at);
        const qsizetype stop = end < 0 ? strings.size() : end;
        // For example, with prefix "ab" the string "abcd" becomes "cd" followed by two zero bytes,
        // so it keeps its length. Strings without the prefix are left as they are.
        if (strings.mid(at, stop - at).startsWith(prefix)) {
            const QByteArray rest = strings.mid(at + prefix.size(), stop - at - prefix.size());
            strings.replace(at, stop - at, rest + QByteArray(prefix.size(), '\0'));
        }
        at = stop + 1;
    }
    return strings;
}

// #SYSTEM: a version word, then entries of code, length and data; code 10 is the compile time.
void clearSystemTime(QByteArray& f, const Layout& layout) {
    // Only a section-0 #SYSTEM is touched, because only then do its bytes lie directly at
    // contentOffset + offset in the file.
    const Entry system = layout.entries.value("/#SYSTEM");
    if (system.section != 0 || system.sectionAt < 0)
        return;
    const qsizetype start = qsizetype(layout.contentOffset + system.offset);
    const qsizetype end = start + qsizetype(system.length);
    // Each record is a 16-bit code and a 16-bit length, both little-endian, followed by its data.
    // Zeroing keeps every length, so the walk stays aligned.
    for (qsizetype at = start + 4; at + 4 <= end && at + 4 <= f.size();) {
        const int code = quint8(f[at]) | quint8(f[at + 1]) << 8;
        const int length = quint8(f[at + 2]) | quint8(f[at + 3]) << 8;
        at += 4;
        if (code == 10 && at + length <= f.size())
            f.replace(at, length, QByteArray(length, '\0'));
        at += length;
    }
}

} // namespace

QString ChmSettle::settle(const QString& chmPath, const QByteArray& compiledPrefix) {
    QFile file(chmPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(chmPath);
    QByteArray f = file.readAll();
    file.close();
    Layout layout;
    QString error = readLayout(f, &layout);
    // Each step runs only while no error has been found, and any error is returned before the file
    // is written.
    if (error.isEmpty() && !layout.entries.contains("/#STRINGS"))
        error = QStringLiteral("no /#STRINGS entry");
    QByteArray strings;
    if (error.isEmpty())
        error = readObject(chmPath, "/#STRINGS", &strings);
    if (!error.isEmpty())
        return QStringLiteral("%1: %2").arg(chmPath, error);

    const Entry entry = layout.entries.value("/#STRINGS");
    const QByteArray settled = withoutPrefix(strings, compiledPrefix);
    // Worked out before the append, this is where the settled strings will begin relative to
    // contentOffset. For example, contentOffset 0x1000 and a file of 0x5000 bytes give 0x4000 =
    // 16384. That needs 15 bits, so three encint bytes, and an entry written two bytes wide cannot
    // hold it.
    const quint64 offset = quint64(f.size()) - layout.contentOffset;
    // The entry is pointed at section 0 because the appended strings are stored as plain bytes.
    if (!putEncint(f, entry.sectionAt, entry.sectionWidth, 0) || !putEncint(f, entry.offsetAt, entry.offsetWidth, offset))
        return QStringLiteral("%1: the directory entry of /#STRINGS has no room for the new place").arg(chmPath);
    f.append(settled);
    // The size word is set after the append so that it counts the new bytes.
    putWord64(f, qsizetype(layout.fileSizeAt), quint64(f.size()));
    putWord32(f, 0x10, 0); // compile time
    clearSystemTime(f, layout);

    // The whole file is written back at once, only after every change in memory has succeeded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f) != f.size())
        return QStringLiteral("cannot write %1").arg(chmPath);
    return QString();
}

QString ChmSettle::contextMap(const QString& chmPath, QString* lines) {
    QByteArray ivb, strings;
    QString error = readObject(chmPath, "/#IVB", &ivb);
    if (error.isEmpty())
        error = readObject(chmPath, "/#STRINGS", &strings);
    if (!error.isEmpty())
        return error;
    // After a 4-byte head, #IVB is taken as pairs of 32-bit words: a number, then an offset into
    // #STRINGS. Each pair gives the line "number name".
    for (qsizetype at = 4; at + 8 <= ivb.size(); at += 8) {
        const quint32 offset = word32(ivb, at + 4);
        const qsizetype end = strings.indexOf('\0', offset);
        *lines += QStringLiteral("%1 %2\n").arg(word32(ivb, at)).arg(QString::fromLatin1(strings.mid(offset, end - offset)));
    }
    return QString();
}

QString ChmSettle::contents(const QString& chmPath, QString* lines) {
    QByteArray system, toc;
    QString error = readObject(chmPath, "/#SYSTEM", &system);
    if (error.isEmpty())
        error = readObject(chmPath, "/Zelmar.hhc", &toc);
    if (!error.isEmpty())
        return error;
    QStringDecoder decoder("windows-1251");
    // The #SYSTEM records are walked as in clearSystemTime. Code 3 records are taken as titles,
    // cut at their first NUL.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const int code = quint8(system[at]) | quint8(system[at + 1]) << 8;
        const int length = quint8(system[at + 2]) | quint8(system[at + 3]) << 8;
        at += 4;
        if (code == 3) {
            const QByteArray title = system.mid(at, length);
            *lines += QString(decoder.decode(title.left(title.indexOf('\0')))) + QLatin1Char('\n');
        }
        at += length;
    }
    const QString text = decoder.decode(toc);
    // Then the Name parameter of every topic in the decoded Zelmar.hhc is listed, one per line, in
    // file order.
    static const QRegularExpression name(QStringLiteral("<param name=\"Name\" value=\"([^\"]*)\">"));
    for (const QRegularExpressionMatch& m : name.globalMatch(text))
        *lines += m.captured(1) + QLatin1Char('\n');
    return QString();
}
