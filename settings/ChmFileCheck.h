// The structure of a CHM file checked before chmlib sees it. chmlib trusts the file: a directory
// chain that loops back makes its enumeration and its look-up spin forever, a length field makes it
// allocate whatever the field says, and a name's length runs its reader past the page. The check
// walks the directory as chmlib will (the chain of listing pages and the tree of index pages), and
// bounds every object by the part of the file (or of the compressed content) it must lie in.
#pragma once

#include <QByteArray>

class ChmFileCheck {
public:
    // The largest help file and the largest object (page, picture) it may hold.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
    static constexpr qint64 MaxObjectSize = 64 * 1024 * 1024;

    // Throws ChmError when `bytes` (the whole file) is not a CHM file chmlib can safely read.
    static void verify(const QByteArray& bytes);
};
