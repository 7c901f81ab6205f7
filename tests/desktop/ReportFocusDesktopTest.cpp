// Where the keyboard goes after a report was saved as PDF, on a real desktop: after "Сохранено" and
// after the question about an existing file it is the preview's again (Enter does not open a second
// preview from the statement window hidden under it, Esc closes the preview), the question keeps the
// file on a plain Enter, and in the statement window Enter keeps pressing "Просмотр" after
// "Сохранить в PDF…" was used there.
#include "tests/desktop/DesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

class ReportFocusDesktop : public DesktopFixture {
protected:
    QStringList pdfFiles() const { return QDir(folder).entryList({QStringLiteral("*.pdf")}); }
    int windowsTitled(const QString& title) const {
        int count = 0;
        for (const QString& window : stacking())
            count += titled(window, title);
        return count;
    }
};

const QString kStatement = QStringLiteral("Акт сверки");
const QString kPreview = QStringLiteral("Просмотр: Акт сверки");
const QString kSaveDialog = QStringLiteral("Сохранить как");

TEST_F(ReportFocusDesktop, KeyboardComesBackToThePreviewAndEnterKeepsToTheDefaultButton) {
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());
    menuCommand(5, 0);
    const QString statement = waitForActive(kStatement);
    ASSERT_FALSE(statement.isEmpty());
    key(QStringLiteral("Return"));
    const QString preview = waitForActive(kPreview);
    ASSERT_FALSE(preview.isEmpty());

    // Ctrl+S is "Сохранить в PDF…"; the proposed name is taken.
    key(QStringLiteral("ctrl+s"));
    ASSERT_FALSE(waitForActive(kSaveDialog).isEmpty());
    key(QStringLiteral("Return"));
    ASSERT_FALSE(waitForBoxOver(preview).isEmpty());
    screenshot(QStringLiteral("focus-1-saved-box"));
    key(QStringLiteral("Return"));
    ASSERT_EQ(waitForActive(kPreview), preview);
    ASSERT_EQ(pdfFiles().size(), 1);
    const QString file = folder + pdfFiles().constFirst();
    QFile::resize(file, 10); // to see whether it is written again

    // The same name again: the question preselects No, and Enter keeps the file.
    key(QStringLiteral("ctrl+s"));
    ASSERT_FALSE(waitForActive(kSaveDialog).isEmpty());
    key(QStringLiteral("Return"));
    ASSERT_FALSE(waitForBoxOver(preview).isEmpty());
    screenshot(QStringLiteral("focus-2-replace-question"));
    key(QStringLiteral("Return"));
    ASSERT_EQ(waitForActive(kPreview), preview);
    EXPECT_EQ(QFileInfo(file).size(), 10);

    // Enter in the preview opens no second preview; Esc closes it and gives the statement window back.
    key(QStringLiteral("Return"));
    QThread::msleep(700);
    EXPECT_EQ(windowsTitled(kPreview), 1);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kPreview));
    ASSERT_EQ(waitForActive(kStatement), statement);

    // "Сохранить в PDF…" of the statement window itself (Tab from the dates to it), then Enter: the
    // default button "Просмотр" answers, not the save dialog.
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    key(QStringLiteral("Return"));
    ASSERT_FALSE(waitForActive(kSaveDialog).isEmpty());
    key(QStringLiteral("Return"));
    const QString question = waitForBoxOver(statement);
    ASSERT_FALSE(question.isEmpty());
    key(QStringLiteral("Return")); // No: the file stays
    ASSERT_EQ(waitForActive(kStatement), statement);
    key(QStringLiteral("Return"));
    EXPECT_FALSE(waitForActive(kPreview).isEmpty());
    EXPECT_TRUE(windowTitled(kSaveDialog).isEmpty());
    screenshot(QStringLiteral("focus-3-enter-previews"));
}

} // namespace
