// What a person looks at, once under a real X server: the main window with a few agents, their goods
// and journal, saved as a PNG and checked for the cursor row's teal and the stripes' grey.
#include "app/Unit1.h"
#include "platform/DisplayMode.h"
#include "widgets/PaintedComboBox.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QImage>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {

// Runs the same fixture, so each screenshot starts from a fresh program folder with today's
// archive present.
class MainWindowScreenshot : public MainWindowTest {};

TEST_F(MainWindowScreenshot, MainWindowWithAFewAgents) {
    // On the offscreen platform there is no real window activation or painting to check, so only
    // an X server run takes the picture.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under Xvfb only";
    // Drops the fixture's simulated 1280×1024 screen, so the window takes the real display's size.
    DisplayMode::useReal();
    setSalary();
    const int petrov = addAgent(QStringLiteral("Петров"), QStringLiteral("Иван"), QStringLiteral("Сергеевич"));
    addAgent(QStringLiteral("Сидоренко"), QStringLiteral("Олег"), QStringLiteral("Петрович"));
    addAgent(QStringLiteral("Андрющенко"), QStringLiteral("Мария"), QStringLiteral("Ивановна"));
    // Each row holds a name, a price and a count. The stored sum is price × count, e.g. 4.5 × 20 =
    // 90 and 12.75 × 6 = 76.5.
    const char* goods[][3] = {{"Хлеб", "4.5", "20"}, {"Мыло", "12.75", "6"}, {"Чай", "38", "3"}, {"Сахар", "21.4", "10"}};
    for (const auto& g : goods) {
        const double price = QString::fromLatin1(g[1]).toDouble();
        const int count = QString::fromLatin1(g[2]).toInt();
        addGoods(petrov, QString::fromUtf8(g[0]), QLatin1String(g[1]), QLatin1String(g[2]), QString::number(price * count));
        // One income journal row per article, timed 10:(10 + count):00, e.g. 10:30:00 for a count
        // of 20, so the rows differ by time.
        exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:%2:00\",\"Приход\",\"Хозяин\",\"%3\",\"%4\",\"%5\",\"%6\")")
                 .arg(petrov)
                 .arg(10 + count)
                 .arg(QString::fromUtf8(g[0]), QLatin1String(g[1]), QLatin1String(g[2]), QString::number(price * count)));
    }
    // Gives the first agent a remainder and a negative debt, so the debt label shows its
    // owner's-debt form.
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"426.5\", dolg=\"-150\" WHERE r_id=\"%1\"").arg(petrov));
    ASSERT_TRUE(start());
    // Sorted by name, the first agent added stands at position 1. His goods and journal fill the
    // grids.
    Form1->ComboBox1->setCurrentIndex(1);
    Form1->ComboBox1Change();
    // Activation and a tick run by hand set the button colours, the enabling and the window size
    // before the grab.
    Form1->FormActivate();
    Form1->Timer1Timer();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    // The goods grid gets the focus, so its cursor row is painted teal rather than silver.
    Form1->DBGrid1->setFocus();
    QTest::qWait(200);
    const QImage image = Form1->grab().toImage();
    const QString target = qEnvironmentVariable("ZELMAR_MAIN_WINDOW_PNG", QStringLiteral("main-window.png"));
    ASSERT_TRUE(image.save(target));
    // Samples every second pixel in each direction and counts exact matches of the cursor teal
    // (0,128,128) and the stripe grey (239,239,239). More than 100 of each shows both were
    // painted.
    int teal = 0, grey = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            teal += c == QColor(0, 128, 128);
            grey += c == QColor(239, 239, 239);
        }
    EXPECT_GT(teal, 100) << "the cursor row of the focused goods grid";
    EXPECT_GT(grey, 100) << "the odd rows' stripes";
}

} // namespace

namespace {

// The operation windows as a person sees them, saved next to the main window's picture.
TEST_F(MainWindowScreenshot, OperationWindowsOfAnAgentWithGoods) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under Xvfb only";
    DisplayMode::useReal();
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"), QStringLiteral("Иван"), QStringLiteral("Сергеевич"));
    addAgent(QStringLiteral("Сидоренко"), QStringLiteral("Олег"), QStringLiteral("Петрович"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("4.5"), QStringLiteral("20"), QStringLiteral("90"));
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"05.03.2004\",\"100\",\"55\")").arg(id));
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"06.03.2004\",\"250\",\"62.5\")").arg(id));
    ASSERT_TRUE(start());
    // The directory part of the main-window PNG path. With the default "main-window.png" it is
    // empty, and the pictures are saved relative to the working directory.
    const QString folder = qEnvironmentVariable("ZELMAR_MAIN_WINDOW_PNG", QStringLiteral("main-window.png")).section(QLatin1Char('/'), 0, -2);
    const struct {
        QPushButton* button;
        const char* name;
    } windows[] = {{Form1->Button1, "agent-card"}, {Form1->Button4, "add-goods"}, {Form1->Button5, "transfer"},
                   {Form1->Button6, "recount"},    {Form1->Button7, "cash"}};
    // One tick first, so every command button is enabled for the selected agent, who holds goods.
    Form1->Timer1Timer();
    for (const auto& w : windows) {
        // Each button opens its window. The check passes once any top-level window other than
        // Form1 is active, within 5 s.
        QTest::mouseClick(w.button, Qt::LeftButton);
        // The window manager activates the window in its own time (longer in a sanitizer build).
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return QApplication::activeWindow() && QApplication::activeWindow() != Form1; }, 5000))
            << w.name;
        // A further 300 ms lets the newly active window finish painting before the grab.
        QTest::qWait(300);
        QWidget* window = QApplication::activeWindow();
        ASSERT_NE(window, nullptr) << w.name;
        ASSERT_NE(window, Form1) << w.name;
        const QImage image = window->grab().toImage();
        EXPECT_GT(image.width(), 100) << w.name;
        image.save((folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QLatin1String(w.name) + QStringLiteral(".png"));
        // Hiding it lets the next button's window become the active one, rather than this one
        // staying active.
        window->hide();
    }
}

} // namespace
