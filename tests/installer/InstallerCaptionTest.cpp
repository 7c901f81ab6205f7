// The installer's captions as the X server holds them, once under a real X server: the window, the
// folder browser and the last question are captioned exactly as written, without the installer's
// title appended to them (Qt appends an application display name to every caption).
#include "tests/installer/InstallFixture.h"

#include "installer/Payload.h"
#include "installer/Unit1.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The window's name as the X server holds it (_NET_WM_NAME), read by xdotool.
QString xCaption(WId window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        return QStringLiteral("<xdotool failed>");
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Runs `open`, which shows a modal window; reads that window's X caption once it is on the screen and
// closes it.
QString captionOfModal(const std::function<void()>& open) {
    QString caption = QStringLiteral("<no modal window>");
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        poll.stop();
        caption = xCaption(modal->winId());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll.start();
    open();
    return caption;
}

class InstallerCaptions : public InstallFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under Xvfb only";
        InstallFixture::SetUp();
        // As the installer's program names itself.
        QCoreApplication::setApplicationName(TForm1::applicationTitle());
        // Real boxes, so that the question is a real window.
        Messages::clearResponder();
    }
};

TEST_F(InstallerCaptions, TheProgramsWindowIsCaptionedExactly) {
    QProcess setup;
    setup.start(QStringLiteral(ZELMAR_SETUP_DIR "/ZelmarSetup"), {});
    ASSERT_TRUE(setup.waitForStarted());
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                            QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                            QString::number(setup.processId())});
    ASSERT_TRUE(search.waitForFinished(20000));
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(xCaption(window.toULongLong()), QStringLiteral("Установка программы \"Зелмар\""));
    setup.kill();
    setup.waitForFinished();
}

TEST_F(InstallerCaptions, TheFolderBrowserAndTheLastQuestionAreCaptionedExactly) {
    TForm1 window(Payload::embedded());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(xCaption(window.winId()), QStringLiteral("Установка программы \"Зелмар\""));

    EXPECT_EQ(captionOfModal([&] { QTest::mouseClick(window.Button1, Qt::LeftButton); }),
              QStringLiteral("Выбор прапки"));
    EXPECT_EQ(window.Edit1->text(), TForm1::defaultFolder()); // the cancelled browser

    window.Edit1->setText(root + QStringLiteral("/Zelmar"));
    EXPECT_EQ(captionOfModal([&] { QTest::mouseClick(window.BitBtn1, Qt::LeftButton); }),
              QStringLiteral("Зелмар"));
    EXPECT_TRUE(window.isVisible()); // the question was not answered Yes
}

// The report of failed writes is an information box: captioned with the installer's title, as the
// task bar names it.
TEST_F(InstallerCaptions, TheErrorReportIsCaptionedWithTheInstallersTitle) {
    TForm1 window(Payload::embedded());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Edit1->setText(root + QStringLiteral("/missing/Zelmar"));
    EXPECT_EQ(captionOfModal([&] { QTest::mouseClick(window.BitBtn1, Qt::LeftButton); }),
              QStringLiteral("Установка \"Зелмар\""));
}

} // namespace
