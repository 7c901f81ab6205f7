// The settings file: any bytes as Zelmar.ini. Reading a key either gives its value or reports the
// file damaged (ProgramEnd); a value written must then read back as written, whatever surrounds it.
#include "fuzz/FuzzFolder.h"
#include "platform/Messages.h"
#include "platform/ProgramEnd.h"
#include "store/ProgramState.h"
#include "store/Settings.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    State().programFolder = FuzzFolder::path();
    Messages::setResponder([](const Messages::Box&) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder::write(QStringLiteral("Zelmar.ini"), data, size);
    for (const auto& [section, key] :
         {std::pair{"Color", "Cl3"}, {"Money", "Percent"}, {"Security", "Pwd"}, {"Other", "Bc"}}) {
        try {
            ReadSetting(QLatin1String(section), QLatin1String(key));
        } catch (const ProgramEnd&) {
        }
    }
    const QString value = QStringLiteral("Ёлка 25,5");
    try {
        WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), value);
    } catch (const SettingsWriteError&) {
        return 0;
    }
    try {
        if (ReadSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate")) != value)
            std::abort();
    } catch (const ProgramEnd&) {
        std::abort();
    }
    return 0;
}
