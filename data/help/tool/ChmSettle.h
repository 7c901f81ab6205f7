// Makes a compiled help file independent of the folder it was compiled in. The compiler stores each
// mapped topic in #STRINGS under the project folder's absolute path; run on a project named through
// /proc/self/cwd, that path is the same constant prefix in every build. Settling:
// - writes a new #STRINGS with every name relative ("obzor.htm"): each string keeps its offset (the
//   freed bytes become zeros after its end), so #IVB stays valid; the new copy goes uncompressed at
//   the end of section 0 and the directory entry of /#STRINGS is pointed at it in place, its numbers
//   written in as many bytes as before; the compressed copy is no longer referenced;
// - clears the compile time in the file header and in #SYSTEM, so two builds give the same bytes.
#pragma once

#include <QString>

class ChmSettle {
public:
    // Returns an error text, or an empty text on success.
    static QString settle(const QString& chmPath, const QByteArray& compiledPrefix);
    // The context map as "<number> <topic>" lines, read back through chmlib, for checks.
    static QString contextMap(const QString& chmPath, QString* lines);
    // The title and the names of the contents as a reader decodes them by the file's code page
    // (Windows-1251), one a line, for checks.
    static QString contents(const QString& chmPath, QString* lines);
};
