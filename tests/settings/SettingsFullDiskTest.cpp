// Every settings window on a full disk: "Сохранить" says why the file could not be written, in the
// system's words, shows no message of success, keeps Zelmar.ini byte for byte and the values in use as
// they were, and leaves the window open. (The save file's buffered write used to fail unseen: the
// window reported success and Zelmar.ini was left empty, so the program never started again.)
#include "tests/app/MainWindowFixture.h"

#include "app/Unit1.h"
#include "settings/ColorBox.h"
#include "settings/Unit10.h"
#include "settings/Unit11.h"
#include "settings/Unit13.h"
#include "settings/Unit9.h"
#include "store/ProgramState.h"
#include "widgets/FilteredLineEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// One settings window per case: openAndFill opens it and enters a change while the disk still has
// room, save hands back its "Сохранить" button, and success is the message that must not be the
// one shown (empty for the colour and retention windows).
struct FullDiskCase {
    const char* title;
    std::function<QWidget*()> openAndFill; // returns the window
    std::function<QPushButton*()> save;
    const char* success; // the message of success that must not show
};

// Lets GoogleTest print a case by its title in failure output instead of its raw bytes.
void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.title; }

// Snapshots the in-memory values from State() in a fixed order, so two snapshots compare element
// by element.
QStringList stateCopies() {
    const ProgramState& s = State();
    return {s.laborRate, s.percent, s.cl1, s.cl2, s.cl3, s.cl4, s.cl5, s.cl6, s.backupDays};
}

class SettingsFullDiskTest : public MainWindowTest, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    // With the salary already set, the start does not open the salary window by itself, so each
    // case opens its own window.
    void SetUp() override {
        MainWindowTest::SetUp();
        setSalary();
        installPrograms();
    }
};

TEST_P(SettingsFullDiskTest, SaveSaysWhyAndKeepsTheFile) {
    // Where the small disk cannot be set up, the test is skipped with the reason rather than
    // failed.
    if (!moveToSmallDisk(16 * 1024))
        GTEST_SKIP() << disk().failure().toStdString();
    ASSERT_TRUE(start());
    QApplication::processEvents();
    QWidget* window = GetParam().openAndFill();
    // Read while the disk still has room, so the file can be compared byte for byte after the
    // failed save.
    const QByteArray before = readFile(QStringLiteral("Zelmar.ini"));
    const QStringList copies = stateCopies();
    // The disk is filled only after the window holds its change, so the save's write is what meets
    // the full disk.
    disk().fill();
    boxes.clear();
    QTest::mouseClick(GetParam().save(), Qt::LeftButton);
    // Exactly one message: the error, and no message of success after it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
    // strerror(ENOSPC) gives the system's own wording for a full disk, decoded in the local
    // encoding.
    EXPECT_TRUE(boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << boxes[0].text.toStdString();
    EXPECT_NE(boxes[0].text, QString::fromUtf8(GetParam().success));
    EXPECT_EQ(readFile(QStringLiteral("Zelmar.ini")), before);
    EXPECT_EQ(stateCopies(), copies);
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SettingsFullDiskTest,
    ::testing::Values(
        FullDiskCase{"Password",
                     [] {
                         Form1->N20Click();
                         QApplication::processEvents();
                         typeText(Form11->Edit1, QStringLiteral("тайна"));
                         typeText(Form11->Edit2, QStringLiteral("тайна"));
                         return static_cast<QWidget*>(Form11.get());
                     },
                     [] { return static_cast<QPushButton*>(Form11->BitBtn1); }, "Пароль был успешно сохранен."},
        FullDiskCase{"Salary",
                     [] {
                         Form1->N16Click();
                         Form9->FormActivate();
                         Form9->Edit1->setText(QStringLiteral("75"));
                         Form9->Edit2->setText(QStringLiteral("8"));
                         // The tick is run by hand so "Сохранить" is enabled for the two typed
                         // values without waiting for the timer.
                         Form9->Timer1Timer();
                         return static_cast<QWidget*>(Form9.get());
                     },
                     [] { return static_cast<QPushButton*>(Form9->BitBtn1); }, "Зарплата успешно сохранена."},
        FullDiskCase{"Colours",
                     [] {
                         Form10->show();
                         // Events are processed before FormActivate so the shown window has set up
                         // its boxes.
                         QApplication::processEvents();
                         Form10->FormActivate();
                         ColorBox* first = Form10->findChild<ColorBox*>(QStringLiteral("ColorBox1"));
                         first->setCurrentIndex(first->findText(QStringLiteral("Красный")));
                         return static_cast<QWidget*>(Form10.get());
                     },
                     [] { return static_cast<QPushButton*>(Form10->BitBtn1); }, ""},
        FullDiskCase{"Retention",
                     [] {
                         Form13->show();
                         Form13->FormActivate();
                         Form13->Edit1->setText(QStringLiteral("5"));
                         return static_cast<QWidget*>(Form13.get());
                     },
                     [] { return static_cast<QPushButton*>(Form13->BitBtn1); }, ""}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.title); });

} // namespace
