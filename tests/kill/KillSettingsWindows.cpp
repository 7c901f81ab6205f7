/*
 * Drives one settings window per operation name the way a user would: it shows the window's global
 * form, runs its activation handler where the branch calls one, types values into the fields and
 * then calls the save button's handler directly. An unknown name returns false before any window
 * is touched. The archive-copy branch first swaps in a folder chooser, so that picking a folder
 * needs no dialog.
 */
#include "tests/kill/KillSettingsWindows.h"

#include "settings/ColorBox.h"
#include "settings/Unit10.h"
#include "settings/Unit11.h"
#include "settings/Unit13.h"
#include "settings/Unit19.h"
#include "settings/Unit9.h"
#include "widgets/FilteredLineEdit.h"

#include <QCoreApplication>
#include <QDir>

bool KillSettingsWindows::save(const QString& operation) {
    if (operation == QStringLiteral("salary")) {
        Form9->show();
        Form9->FormActivate();
        Form9->Edit1->setText(QStringLiteral("12"));
        Form9->Edit2->setText(QStringLiteral("7"));
        Form9->BitBtn1Click();
    } else if (operation == QStringLiteral("colours")) {
        Form10->show();
        // Handles the events queued by show() before FormActivate sets up the colour boxes.
        QCoreApplication::processEvents();
        Form10->FormActivate();
        const char* const chosen[] = {"Красный", "Синий", "Зеленый", "Желтый", "Белый", "Черный"};
        ColorBox* const boxes[] = {Form10->ColorBox1, Form10->ColorBox2, Form10->ColorBox3,
                                   Form10->ColorBox4, Form10->ColorBox5, Form10->ColorBox6};
        // Box i gets the i-th name in chosen, so both arrays must keep the same order and both
        // must hold six entries.
        for (int i = 0; i < 6; ++i)
            boxes[i]->setCurrentIndex(boxes[i]->findText(QString::fromUtf8(chosen[i])));
        Form10->BitBtn1Click();
    } else if (operation == QStringLiteral("password")) {
        Form11->show();
        Form11->Edit1->setText(QStringLiteral("тайна"));
        Form11->Edit2->setText(QStringLiteral("тайна"));
        Form11->BitBtn1Click();
    } else if (operation == QStringLiteral("retention")) {
        Form13->show();
        Form13->FormActivate();
        Form13->Edit1->setText(QStringLiteral("7"));
        Form13->BitBtn1Click();
    } else if (operation == QStringLiteral("archivecopy")) {
        // A folder inside the program folder, named relatively, so every run stores the same text.
        QDir().mkpath(QStringLiteral("stick"));
        // Must be installed before Button1Click, which then receives "stick" in place of a user's
        // choice.
        TForm19::setFolderChooser([](QWidget*, const QString&) { return QStringLiteral("stick"); });
        Form19->show();
        Form19->FormActivate();
        Form19->Button1Click();
        // Saves only after Button1Click has set the folder.
        Form19->BitBtn1Click();
    } else {
        return false;
    }
    return true;
}
