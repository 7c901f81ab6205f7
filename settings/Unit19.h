// The window "Копии архивов": the second folder that every daily archive is copied to (a USB stick,
// a synced folder), chosen through the system's folder dialog, or none. The choice is the key
// [Other] BackupCopy of the settings file, written only once a folder is chosen, so a file nobody
// changed stays as the installer laid it down.
#pragma once

#include "platform/WindowHandle.h"
#include "widgets/LedgerDialog.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// Chooses a folder, starting in `start`; an empty text when cancelled.
using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;

class TForm19 : public LedgerDialog {
    Q_OBJECT
public:
    explicit TForm19(QWidget* parent = nullptr);
    ~TForm19() override;

    QLineEdit* Edit1;      // the chosen folder; empty for none
    QPushButton* Button1;  // "Выбрать папку..."
    QPushButton* Button2;  // "Не копировать"
    QPushButton* BitBtn1;  // "Сохранить"
    QPushButton* BitBtn2;  // "Отмена"

    void FormActivate() override;
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void reject() override;

    // An empty chooser puts back the system's folder dialog.
    static void setFolderChooser(FolderChooser chooser);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The choice made since the window was shown, not saved yet: the window gets the activation back
    // from the folder dialog, and that must not put the stored folder back in the box.
    std::optional<QString> unsaved_;
};

extern WindowHandle<TForm19> Form19;
