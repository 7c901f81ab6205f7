// The single-byte text of the old tables: every byte is read as Windows-1251, whatever code page the
// table's header names (the old engine's tables name code page 1252 while holding Cyrillic text).
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class Windows1251 {
public:
    // False, with `badByte` set, when a byte has no character in Windows-1251 (0x98) or is a control
    // character (tab included: no field of the ledger holds one).
    static bool decode(const QByteArray& bytes, QString* text, int* badByte);
    // The same straight into UTF-8 bytes, for the conversion of millions of fields.
    static bool toUtf8(const QByteArray& bytes, std::string* utf8, int* badByte);
};
