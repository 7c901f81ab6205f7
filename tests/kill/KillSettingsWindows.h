// The settings windows' "Сохранить", driven by kill_driver for the kill sweep: each window filled with
// values other than those stored, then saved.
#pragma once

#include <QString>
#include <QStringList>

class KillSettingsWindows {
public:
    static QStringList operations() { return {"salary", "colours", "password", "retention", "archivecopy"}; }
    // Saves the window that `operation` names; false when it names none.
    static bool save(const QString& operation);
};
