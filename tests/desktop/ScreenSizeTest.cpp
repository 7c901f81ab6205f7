// The main window on each screen size the command tick knows: it opens centred and fills the
// screen (the window manager's work area, its frame inside it), the tick gives it 1024 by 740 on a
// larger screen, no maximise is offered, and a screen too small is refused after the question.
#include "tests/desktop/DesktopFixture.h"

#include <QThread>

namespace {

struct ScreenCase {
    const char* name;
    QSize screen;
    bool fillsWorkArea; // otherwise 1024 by 740 inside, centred
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class ScreenSize : public DesktopFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Guards: the window was a fixed 1024 by 740 from the start, so on 1024 by 600 the journal filter
// lay below the screen edge, and on 1024 by 768 the frame ran off the bottom.
TEST_P(ScreenSize, MainWindowFitsTheScreen) {
    const ScreenCase& c = GetParam();
    startDesktop(c.screen);
    layDownProgramFolder();
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());
    const QRect area = workArea();
    ASSERT_TRUE(area.isValid());
    const auto fits = [&] {
        const QRect frame = frameGeometry(main);
        if (c.fillsWorkArea)
            return frame == area;
        return innerGeometry(main).size() == QSize(1024, 740) && area.contains(frame) &&
               (frame.center() - area.center()).manhattanLength() <= 2;
    };
    const bool fitted = waitUntil(fits, 5000);
    // The window lays its controls out again after the last fitting; the picture shows them so.
    QThread::msleep(500);
    screenshot(QStringLiteral("screen-%1").arg(QLatin1String(c.name)));
    EXPECT_TRUE(fitted) << "frame " << frameGeometry(main).x() << "," << frameGeometry(main).y() << " "
                        << frameGeometry(main).width() << "x" << frameGeometry(main).height() << ", inside "
                        << innerGeometry(main).width() << "x" << innerGeometry(main).height() << ", work area "
                        << area.width() << "x" << area.height();
    EXPECT_FALSE(allows(main, QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")));
    EXPECT_FALSE(allows(main, QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
}

INSTANTIATE_TEST_SUITE_P(TickSizes, ScreenSize,
                         ::testing::Values(ScreenCase{"1280x1024", {1280, 1024}, false},
                                           ScreenCase{"1024x768", {1024, 768}, true},
                                           ScreenCase{"1024x600", {1024, 600}, true},
                                           ScreenCase{"1280x720", {1280, 720}, true}),
                         [](const auto& info) { return std::string("Screen") + info.param.name; });

class SmallScreen : public DesktopFixture {};

// 800 by 600: the question comes above the main window with the keyboard; No ends the program
// after its message.
TEST_F(SmallScreen, NoToTheQuestionEndsTheProgram) {
    startDesktop({800, 600});
    layDownProgramFolder();
    startZelmar();
    QString main;
    ASSERT_TRUE(waitUntil([&] { return !(main = windowTitled(QStringLiteral("Зелмар"))).isEmpty(); }));
    // The question and the main window share the caption; the question is the one over the other.
    QString question;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList order = stacking();
        QStringList zelmar;
        for (const QString& id : order)
            if (title(id) == QStringLiteral("Зелмар"))
                zelmar << id;
        if (zelmar.size() < 2)
            return false;
        main = zelmar.first();
        question = zelmar.last();
        return activeWindow() == question;
    })) << "the question does not take the keyboard";
    EXPECT_EQ(transientFor(question), main);
    screenshot(QStringLiteral("screen-800x600-question"));
    key(QStringLiteral("Escape")); // No
    ASSERT_FALSE(waitForBoxOver(main).isEmpty());
    screenshot(QStringLiteral("screen-800x600-refused"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(waitForEnd(), 0);
}

} // namespace
