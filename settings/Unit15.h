// The backup progress window: no frame, on top, centred, fully transparent but for its label
// "Резервное копирование" in bold white on a black strip, to which the start-up backup adds dots.
#pragma once

#include "platform/WindowHandle.h"
#include "store/Backup.h"
#include "widgets/LedgerDialog.h"

class QLabel;

class TForm15 : public LedgerDialog {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);

    QLabel* Label1;

    // The start-up backup's view of the program's progress window, made when it is first shown.
    static BackupProgress progress();
};

extern WindowHandle<TForm15> Form15;
