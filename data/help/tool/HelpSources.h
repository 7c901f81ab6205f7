// The help project as the compiler reads it: the project file (.hhp) and the contents file (.hhc)
// kept in UTF-8 beside the pages are written in Windows-1251, the code page of the file's language
// (Russian, 0x419), because the title and the contents are stored in the compiled file byte for byte
// and other readers decode them by that code page. The pages are copied unchanged: each names its
// own charset.
#pragma once

#include <QString>

class HelpSources {
public:
    // Writes the project into `stageFolder`. Returns an error text, or an empty text on success.
    static QString stage(const QString& sourceFolder, const QString& stageFolder);
};
