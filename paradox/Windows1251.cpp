/*
 * Turns single-byte table text into a QString or into UTF-8 through one 256-entry table built on
 * first use from Qt's windows-1251 decoder. Both conversions look up each byte and stop at the
 * first byte whose entry is 0, reporting it through badByte. The table never changes once built.
 */
#include "paradox/Windows1251.h"

#include <QStringDecoder>

#include <array>

namespace {

// The character of each byte, taken from the code page once; 0 where there is none.
const std::array<char16_t, 256>& characters() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> built{};
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString one = decoder.decode(QByteArray(&c, 1));
            // Each byte is decoded on its own, so the state is reset to keep one byte's result
            // from carrying into the next.
            decoder.resetState();
            // 0x98 has no character in the code page; decoders give it as a control character or
            // as the replacement character.
            const bool usable = one.size() == 1 && one.at(0) != QChar::ReplacementCharacter &&
                                one.at(0).category() != QChar::Other_Control && byte != 0x98;
            built[size_t(byte)] = usable ? one.at(0).unicode() : 0;
        }
        return built;
    }();
    return table;
}

} // namespace

bool Windows1251::decode(const QByteArray& bytes, QString* text, int* badByte) {
    const auto& table = characters();
    // Each byte gives exactly one UTF-16 unit, so the text is sized once and filled in place; on
    // failure it keeps that size, with only the units before the bad byte set.
    text->resize(bytes.size());
    QChar* out = text->data();
    for (int i = 0; i < bytes.size(); ++i) {
        const char16_t c = table[quint8(bytes.at(i))];
        if (c == 0) {
            *badByte = quint8(bytes.at(i));
            return false;
        }
        out[i] = QChar(c);
    }
    return true;
}

bool Windows1251::toUtf8(const QByteArray& bytes, std::string* utf8, int* badByte) {
    const auto& table = characters();
    utf8->clear();
    for (const char byte : bytes) {
        const char16_t c = table[quint8(byte)];
        if (c == 0) {
            *badByte = quint8(byte);
            return false;
        }
        // Every table character is below 0x10000, so one to three UTF-8 bytes suffice; for example
        // 0x0416 gives 0xD0 0x96.
        if (c < 0x80) {
            utf8->push_back(char(c));
        } else if (c < 0x800) {
            utf8->push_back(char(0xC0 | (c >> 6)));
            utf8->push_back(char(0x80 | (c & 0x3F)));
        } else {
            utf8->push_back(char(0xE0 | (c >> 12)));
            utf8->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8->push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}
