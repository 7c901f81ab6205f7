// The password change window and the backup retention window on the real program: what is stored,
// the messages, the next start with and without a password, and the checks on what may be saved.
#include "tests/app/MainWindowFixture.h"

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit12.h"
#include "platform/Application.h"
#include "settings/Unit11.h"
#include "settings/Unit13.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "store/ProgramState.h"
#include "store/Settings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Tests compare this value with PasswordDigest of the expected text, so they never depend on the
// digest's form.
QString storedDigest() {
    return ReadSetting(QStringLiteral("Security"), QStringLiteral("Pwd"));
}

const QString kMismatch = QStringLiteral("Подтверждение не совпадает с новым паролем. Повторите попытку");
const QString kSaved = QStringLiteral("Пароль был успешно сохранен.");
const QString kRemoved =
    QStringLiteral("Пароль был удален. Теперь при запуске программы пароль не нужно будет вводить.");

} // namespace

// startNow clears the boxes from the start. restart destroys the forms and closes the ledger
// before starting again, so the program rereads the same folder and settings file as at a new
// launch.
class PasswordRetentionTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setSalary();
    }
    void startNow() {
        ASSERT_TRUE(start());
        boxes.clear();
    }
    void restart() {
        Forms::destroy();
        Ledger::close();
        ASSERT_TRUE(start());
    }
    // Through the main window's menu item, as the user opens it.
    void openPassword() {
        Form1->N20Click();
        QApplication::processEvents();
    }
    // The boxes are cleared just before the click so that texts() lists only the messages of this
    // save.
    void savePassword(const QString& password, const QString& confirmation) {
        openPassword();
        typeText(Form11->Edit1, password);
        typeText(Form11->Edit2, confirmation);
        boxes.clear();
        QTest::mouseClick(Form11->BitBtn1, Qt::LeftButton);
    }
    // FormActivate is called after show so that Edit1 holds the stored number of days.
    void openRetention() {
        Form13->show();
        Form13->FormActivate();
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& b : boxes)
            out << b.text;
        return out;
    }
};

TEST_F(PasswordRetentionTest, MismatchedConfirmationStoresNothing) {
    startNow();
    const QString before = storedDigest();
    const struct {
        const char* password;
        const char* confirmation;
    } cases[] = {{"Secret", "secret"}, {"Пароль", "пароль"}, {"abc", ""}, {"", "abc"}};
    for (const auto& c : cases) {
        savePassword(QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation));
        EXPECT_EQ(texts(), QStringList{kMismatch}) << c.password;
        EXPECT_TRUE(Form11->Edit1->text().isEmpty());
        EXPECT_TRUE(Form11->Edit2->text().isEmpty());
        EXPECT_TRUE(Form11->isVisible());
        EXPECT_EQ(storedDigest(), before);
    }
}

TEST_F(PasswordRetentionTest, SavedPasswordIsAskedAtTheNextStartExactly) {
    startNow();
    openPassword();
    EXPECT_EQ(Form11->Edit1->echoMode(), QLineEdit::Password);
    savePassword(QStringLiteral("Тайна7"), QStringLiteral("Тайна7"));
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_FALSE(Form11->isVisible());
    EXPECT_TRUE(Form11->Edit1->text().isEmpty());
    EXPECT_EQ(storedDigest(), PasswordDigest(QStringLiteral("Тайна7")));

    // With a digest stored, the restart shows the password prompt Form12 first and keeps the main
    // window hidden.
    restart();
    ASSERT_TRUE(Form12->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    // Only the letter case differs from the saved password, yet the prompt refuses it and stays
    // open.
    typeText(Form12->Edit1, QStringLiteral("тайна7"));
    QTest::mouseClick(Form12->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(Form12->isVisible());
    typeText(Form12->Edit1, QStringLiteral("Тайна7"));
    QTest::mouseClick(Form12->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(Form1->isVisible());
}

// The window asked for the old password once one was set, and refused the change without it.
TEST_F(PasswordRetentionTest, ASetPasswordIsChangedAndRemovedWithoutTheOldOne) {
    WriteSetting(QStringLiteral("Security"), QStringLiteral("Pwd"), PasswordDigest(QStringLiteral("Старый")));
    startNow();
    // The start shows the prompt for the stored password; it is hidden so the test can go straight
    // to the change window.
    Form12->hide();
    openPassword();
    QStringList labels;
    for (const QLabel* label : Form11->findChildren<QLabel*>())
        labels << label->text();
    // Only the new password and its confirmation are asked: no field for the old password.
    EXPECT_EQ(labels, QStringList({QStringLiteral("Новый пароль:"), QStringLiteral("Подтверждение:")}));
    EXPECT_EQ(Form11->findChildren<QLineEdit*>().size(), 2);

    savePassword(QStringLiteral("Новый"), QStringLiteral("Новый"));
    EXPECT_EQ(texts(), QStringList{kSaved});
    EXPECT_EQ(storedDigest(), PasswordDigest(QStringLiteral("Новый")));

    savePassword(QString(), QString());
    EXPECT_EQ(texts(), QStringList{kRemoved});
    EXPECT_EQ(storedDigest(), PasswordDigest(QString()));
    restart();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form12->isVisible());
}

// Opening the window read the settings file, so with Zelmar.ini gone the program ended there. A
// missing file stops nothing: the write creates it holding just the password.
TEST_F(PasswordRetentionTest, WithTheSettingsFileMissingTheWindowOpensAndTheWriteCreatesIt) {
    startNow();
    // The main window's own activation reads the file; it has run before the file goes.
    QApplication::processEvents();
    ASSERT_TRUE(Form1->isActiveWindow());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Zelmar.ini"))));
    openPassword();
    ASSERT_TRUE(Form11->isActiveWindow());
    EXPECT_FALSE(Application::instance()->endRequested());
    EXPECT_TRUE(Form11->isVisible());
    EXPECT_TRUE(boxes.empty());

    typeText(Form11->Edit1, QStringLiteral("x"));
    typeText(Form11->Edit2, QStringLiteral("x"));
    QTest::mouseClick(Form11->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{kSaved});
    // The recreated file holds only the Security section with the Pwd line, both ending in CRLF.
    EXPECT_EQ(readFile(QStringLiteral("Zelmar.ini")),
              QByteArray("[Security]\r\nPwd=") + PasswordDigest(QStringLiteral("x")).toLatin1() + "\r\n");
    EXPECT_FALSE(Application::instance()->endRequested());
}

TEST_F(PasswordRetentionTest, CancelKeepsTheNewPasswordBoxes) {
    WriteSetting(QStringLiteral("Security"), QStringLiteral("Pwd"), PasswordDigest(QStringLiteral("old")));
    startNow();
    openPassword();
    typeText(Form11->Edit1, QStringLiteral("new"));
    typeText(Form11->Edit2, QStringLiteral("ne"));
    // Cancel hides the window but keeps the typed text for the next opening, and stores nothing.
    QTest::mouseClick(Form11->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form11->isVisible());
    openPassword();
    EXPECT_EQ(Form11->Edit1->text(), QStringLiteral("new"));
    EXPECT_EQ(Form11->Edit2->text(), QStringLiteral("ne"));
    EXPECT_EQ(storedDigest(), PasswordDigest(QStringLiteral("old")));
}

TEST_F(PasswordRetentionTest, RefusedPasswordWriteShowsNoSuccess) {
    startNow();
    openPassword();
    typeText(Form11->Edit1, QStringLiteral("x"));
    typeText(Form11->Edit2, QStringLiteral("x"));
    // A program folder that does not exist makes the settings write fail; one Error box is
    // expected in place of the success message.
    State().programFolder = folder + QStringLiteral("missing/");
    QTest::mouseClick(Form11->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Unable to write to ")));
    EXPECT_TRUE(Form11->isVisible());
}

TEST_F(PasswordRetentionTest, RetentionArrowsStayWithinTheRange) {
    startNow();
    openRetention();
    EXPECT_EQ(Form13->windowTitle(), QStringLiteral("Резервное копирование"));
    EXPECT_EQ(Form13->Edit1->text(), QStringLiteral("30"));
    const struct {
        const char* start;
        // The value 1 or -1 clicks an arrow button; any other value is sent as a key. Qt key codes
        // are far above 1, so the two kinds cannot clash.
        int key; // Qt::Key_Up / Key_Down in the box, or 1 / -1 for the arrow buttons
        const char* expected;
    } cases[] = {{"999", 1, "999"},          {"0", -1, "0"},          {"30", 1, "31"}, {"", 1, "1"},
                 {"998", Qt::Key_Up, "999"}, {"0", Qt::Key_Down, "0"}};
    for (const auto& c : cases) {
        Form13->Edit1->setText(QString::fromLatin1(c.start));
        if (c.key == 1 || c.key == -1)
            QTest::mouseClick(c.key == 1 ? Form13->UpDown1Up : Form13->UpDown1Down, Qt::LeftButton);
        else
            QTest::keyClick(Form13->Edit1, Qt::Key(c.key));
        EXPECT_EQ(Form13->Edit1->text(), QString::fromLatin1(c.expected)) << c.start << " " << c.key;
    }
}

TEST_F(PasswordRetentionTest, RetentionBoxTakesAtMostThreeDigits) {
    startNow();
    openRetention();
    Form13->Edit1->clear();
    // Each typed character is checked on its own: letters, the minus and the space are dropped,
    // and the final "4" would be a fourth digit, leaving "123".
    QTest::keyClicks(Form13->Edit1, QStringLiteral("1a2-b3 4"));
    EXPECT_EQ(Form13->Edit1->text(), QStringLiteral("123"));
    Form13->Edit1->clear();
    Form13->Edit1->insert(QStringLiteral("5x")); // pasted text holding a letter is refused whole
    EXPECT_EQ(Form13->Edit1->text(), QString());
}

// An emptied box showed a message of the program's own; now "Сохранить" simply cannot be pressed.
TEST_F(PasswordRetentionTest, RetentionSaveStoresOnlyAWholeNumberOfDays) {
    startNow();
    openRetention();
    EXPECT_TRUE(Form13->BitBtn1->isEnabled());
    Form13->Edit1->setFocus();
    // End followed by two Backspaces removes the stored "30" and leaves the box empty.
    QTest::keyClick(Form13->Edit1, Qt::Key_End);
    QTest::keyClick(Form13->Edit1, Qt::Key_Backspace);
    QTest::keyClick(Form13->Edit1, Qt::Key_Backspace);
    ASSERT_EQ(Form13->Edit1->text(), QString());
    EXPECT_FALSE(Form13->BitBtn1->isEnabled());
    QTest::keyClick(Form13->Edit1, Qt::Key_Return);
    // The handler is called directly as well, to cover a press that arrived before the button was
    // disabled; it must store nothing and show no message.
    Form13->BitBtn1Click(); // a press that came before the button went grey
    EXPECT_EQ(texts(), QStringList());
    EXPECT_TRUE(Form13->isVisible());
    EXPECT_EQ(ReadSetting(QStringLiteral("Other"), QStringLiteral("bc")), QStringLiteral("30"));
    EXPECT_EQ(State().backupDays, QStringLiteral("30"));

    // Typing into the emptied box enables the save button again.
    QTest::keyClicks(Form13->Edit1, QStringLiteral("45"));
    EXPECT_TRUE(Form13->BitBtn1->isEnabled());
    QTest::mouseClick(Form13->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form13->isVisible());
    EXPECT_EQ(ReadSetting(QStringLiteral("Other"), QStringLiteral("bc")), QStringLiteral("45"));
    EXPECT_TRUE(readFile(QStringLiteral("Zelmar.ini")).contains("Bc=45\r\n"));
    EXPECT_EQ(State().backupDays, QStringLiteral("45"));

    // Cancel drops what was typed: the next activation shows the stored number.
    openRetention();
    // Up raises the box to 46; Cancel drops it, so the next activation shows the stored 45.
    QTest::keyClick(Form13->Edit1, Qt::Key_Up);
    QTest::mouseClick(Form13->BitBtn2, Qt::LeftButton);
    openRetention();
    EXPECT_EQ(Form13->Edit1->text(), QStringLiteral("45"));
}

TEST_F(PasswordRetentionTest, RefusedRetentionWriteKeepsTheOldNumber) {
    startNow();
    openRetention();
    Form13->Edit1->setText(QStringLiteral("7"));
    State().programFolder = folder + QStringLiteral("missing/");
    QTest::mouseClick(Form13->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
    // The box holds 7, but after the refused write the program state keeps the old 30.
    EXPECT_EQ(State().backupDays, QStringLiteral("30"));
    EXPECT_TRUE(Form13->isVisible());
}
