// The help file's reader: any bytes as Zelmar.chm, opened and every page it maps read, as the help
// window does. A damaged file is a ChmError; a hang, a huge allocation or a crash is a finding.
#include "fuzz/FuzzFolder.h"
#include "settings/ChmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFolder::write(QStringLiteral("Zelmar.chm"), data, size);
    try {
        const ChmFile chm(path);
        QStringList pages{chm.contentsFile(), chm.defaultTopic()};
        for (const QString& topic : chm.contextMap())
            pages << topic;
        for (const QString& page : pages) {
            try {
                if (!page.isEmpty())
                    chm.read(page);
            } catch (const ChmError&) {
            }
        }
    } catch (const ChmError&) {
    }
    return 0;
}
