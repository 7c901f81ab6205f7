/*
 * Stages the help project for the compiler. Every .htm page of the source folder is copied byte
 * for byte into the stage folder. Zelmar.hhp and Zelmar.hhc are read as UTF-8, re-encoded to
 * Windows-1251 and written beside the pages. stage() stops at the first non-empty error text, so a
 * failure can leave the stage folder partly written.
 */
#include "HelpSources.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Fails on an unreadable file and on any invalid UTF-8 sequence; callers stop on that error, even
// though `text` has already been filled.
QString readUtf8(const QString& path, QString* text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    *text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return QStringLiteral("%1 is not UTF-8").arg(path);
    return QString();
}

// Windows-1251 bytes of the text; an error when a character has none (checked by decoding back).
QString toWindows1251(const QString& text, const QString& path, QByteArray* bytes) {
    QStringEncoder encoder("windows-1251");
    QStringDecoder decoder("windows-1251");
    if (!encoder.isValid() || !decoder.isValid())
        return QStringLiteral("this Qt has no Windows-1251 codec");
    *bytes = encoder.encode(text);
    // The round trip catches characters lost without the encoder flagging them: any character that
    // does not survive encoding and decoding unchanged fails the check.
    if (encoder.hasError() || QString(decoder.decode(*bytes)) != text)
        return QStringLiteral("%1 holds a character that Windows-1251 cannot store").arg(path);
    return QString();
}

QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write %1").arg(path);
    return QString();
}

QString stageText(const QString& from, const QString& to, bool contents) {
    QString text;
    QString error = readUtf8(from, &text);
    if (!error.isEmpty())
        return error;
    // Only the contents file is rewritten here, case-insensitively, so that its declared charset
    // matches the bytes written below; for example "charset=UTF-8" becomes "charset=windows-1251".
    if (contents)
        text.replace(QStringLiteral("charset=utf-8"), QStringLiteral("charset=windows-1251"), Qt::CaseInsensitive);
    QByteArray bytes;
    error = toWindows1251(text, from, &bytes);
    return error.isEmpty() ? writeBytes(to, bytes) : error;
}

} // namespace

QString HelpSources::stage(const QString& sourceFolder, const QString& stageFolder) {
    const QDir source(sourceFolder);
    const QDir stage(stageFolder);
    if (!QDir().mkpath(stageFolder))
        return QStringLiteral("cannot create %1").arg(stageFolder);
    for (const QString& name : source.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        // QFile::copy does not overwrite, so a staged page from an earlier run is removed first; a
        // removal that fails shows up as a failed copy.
        QFile::remove(stage.filePath(name));
        if (!QFile::copy(source.filePath(name), stage.filePath(name)))
            return QStringLiteral("cannot copy %1").arg(name);
    }
    for (const char* name : {"Zelmar.hhp", "Zelmar.hhc"}) {
        const QString file = QString::fromLatin1(name);
        const QString error =
            stageText(source.filePath(file), stage.filePath(file), file.endsWith(QLatin1String(".hhc")));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}
