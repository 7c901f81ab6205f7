// The colour settings window on the real program: what activation shows, the default scheme,
// saving (the keys, the program state, every window drawn again) and a refused write.
#include "tests/app/MainWindowFixture.h"

#include "app/Unit1.h"
#include "operations/Unit5.h"
#include "operations/Unit6.h"
#include "widgets/FilteredLineEdit.h"
#include "settings/ColorBox.h"
#include "settings/Unit10.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Settings.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QString stored(int n) {
    return ReadSetting(QStringLiteral("Color"), QStringLiteral("cl%1").arg(n));
}

QStringList stateColours() {
    const ProgramState& s = State();
    return {s.cl1, s.cl2, s.cl3, s.cl4, s.cl5, s.cl6};
}

ColorBox* box(int n) {
    return Form10->findChild<ColorBox*>(QStringLiteral("ColorBox%1").arg(n));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class ColourSettingsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setSalary();
    }
    // Stores a scheme in the file before the start reads it.
    void storeScheme(const QStringList& texts) {
        for (int n = 1; n <= 6; ++n)
            WriteSetting(QStringLiteral("Color"), QStringLiteral("cl%1").arg(n), texts[n - 1]);
    }
    // Shown and activated, with the activation the window system delivers already behind it.
    void open() {
        Form10->show();
        QCoreApplication::processEvents();
        Form10->FormActivate();
    }
};

const QStringList kDefaults{"16777215", "15724527", "8421376", "16777215", "0", "12632256"};

TEST_F(ColourSettingsTest, ActivationShowsTheSchemeInUse) {
    storeScheme({"255", "15724527", "8421376", "not a colour", "0", "12632256"});
    ASSERT_TRUE(start());
    open();
    EXPECT_EQ(Form10->windowTitle(), QStringLiteral("Настройки цвета"));
    EXPECT_EQ(box(1)->currentText(), QStringLiteral("Красный"));
    // Light grey is none of the listed colours: the custom entry shows it.
    EXPECT_EQ(box(2)->currentIndex(), ColorBox::kCustomEntry);
    EXPECT_EQ(box(2)->selected(), QColor(239, 239, 239));
    EXPECT_EQ(box(3)->currentText(), QStringLiteral("Сине-зеленый"));
    EXPECT_EQ(box(4)->selected(), QColor(Qt::white)); // a hand-edited text shows as its default
    EXPECT_EQ(box(6)->currentText(), QStringLiteral("Серебристый"));

    box(1)->setCurrentIndex(box(1)->findText(QStringLiteral("Синий")));
    Form10->FormActivate(); // coming back to the window drops the unsaved choice
    EXPECT_EQ(box(1)->currentText(), QStringLiteral("Красный"));
}

TEST_F(ColourSettingsTest, DefaultsThenExitChangesNothing) {
    const QStringList mine{"255", "65280", "16711680", "0", "16777215", "8388608"};
    storeScheme(mine);
    ASSERT_TRUE(start());
    open();
    QTest::mouseClick(Form10->Button1, Qt::LeftButton);
    EXPECT_EQ(box(1)->selected(), QColor(Qt::white));
    QTest::mouseClick(Form10->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form10->isVisible());
    EXPECT_EQ(stateColours(), mine);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(stored(n), mine[n - 1]) << n;
    open();
    EXPECT_EQ(box(1)->currentText(), QStringLiteral("Красный"));
}

TEST_F(ColourSettingsTest, DefaultsThenSaveStoresTheDefaultSchemeAndRedrawsEveryWindow) {
    storeScheme({"255", "255", "255", "255", "255", "255"});
    ASSERT_TRUE(start());
    PaintCounter paints;
    Form1->DBGrid1->viewport()->installEventFilter(&paints);
    QCoreApplication::processEvents();
    paints.count = 0;
    open();
    QTest::mouseClick(Form10->Button1, Qt::LeftButton);
    QTest::mouseClick(Form10->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form10->isVisible());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(stored(n), kDefaults[n - 1]) << n;
    EXPECT_EQ(stateColours(), kDefaults);
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "the main window's goods grid was not drawn again";
    Form1->DBGrid1->viewport()->removeEventFilter(&paints);
}

TEST_F(ColourSettingsTest, EachBoxStoresItsOwnKey) {
    const int agent = addAgent(QStringLiteral("Петренко"));
    addGoods(agent, QStringLiteral("Мыло"), QStringLiteral("2.5"), QStringLiteral("4"), QStringLiteral("10"));
    ASSERT_TRUE(start());
    open();
    // The box for cl6 stands fourth on screen; choosing red there must land under cl6, not cl4.
    box(6)->setCurrentIndex(box(6)->findText(QStringLiteral("Красный")));
    // A custom colour: the custom entry (first, taken by Home) opens the colour dialog.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible()) {
                dialog->setCurrentColor(QColor(1, 2, 3));
                dialog->accept();
            }
        }
    });
    QTest::keyClick(box(3), Qt::Key_Home);
    EXPECT_EQ(box(3)->selected(), QColor(1, 2, 3));
    QTest::mouseClick(Form10->BitBtn1, Qt::LeftButton);

    EXPECT_EQ(stored(6), QStringLiteral("255"));
    EXPECT_EQ(stored(4), QStringLiteral("16777215"));
    EXPECT_EQ(stored(3), QStringLiteral("197121"));
    EXPECT_EQ(State().cl6, QStringLiteral("255"));
    EXPECT_EQ(State().cl3, QStringLiteral("197121"));

    // The goods grid without the focus shows its one (current) row in red.
    Form1->ComboBox1->setFocus();
    const QRect row = Form1->DBGrid1->visualRect(Form1->DBGrid1->model()->index(0, 0));
    const QImage grid = Form1->DBGrid1->viewport()->grab().toImage();
    EXPECT_EQ(QColor(grid.pixel(row.center())), QColor(Qt::red));
}

TEST_F(ColourSettingsTest, RefusedWriteKeepsTheSchemeAndTheWindow) {
    ASSERT_TRUE(start());
    open();
    box(1)->setCurrentIndex(box(1)->findText(QStringLiteral("Красный")));
    const QString missing = folder + QStringLiteral("нет такой папки/");
    State().programFolder = missing;
    boxes.clear();
    QTest::mouseClick(Form10->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
    EXPECT_EQ(boxes[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Unable to write to ") + missing + QStringLiteral("Zelmar.ini"));
    EXPECT_EQ(stateColours(), kDefaults);
    EXPECT_TRUE(Form10->isVisible());
}

namespace {

int pixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// The grids' title rows turned bold whenever a row was current (and regular on an empty grid); they
// keep the system's look whatever the rows do.
TEST_F(ColourSettingsTest, GridTitleRowsLookTheSameWithAndWithoutACurrentRow) {
    const int agent = addAgent(QStringLiteral("Петров"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("4.5"), QStringLiteral("2"), QStringLiteral("9"));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\","
                        "\"Хлеб\",\"4.5\",\"2\",\"9\")")
             .arg(agent));
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"05.03.2004\",\"100\",\"55\")").arg(agent));
    ASSERT_TRUE(start());
    // The cash grid, and the recount's entry table with one article entered.
    Form1->Timer1Timer();
    Form1->Button7Click();
    Form5->FormActivate();
    Form1->Button6Click();
    Form6->FormActivate();
    QTest::keyClicks(Form6->Edit2, "1");
    Form6->BitBtn1Click();
    for (QTableView* grid : {Form1->DBGrid1, Form1->DBGrid2, Form5->DBGrid1,
                             static_cast<QTableView*>(Form6->StringGrid1)}) {
        ASSERT_GT(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        const QImage withCurrentRow = grid->horizontalHeader()->grab().toImage();
        grid->selectionModel()->clear();
        const QImage withoutCurrentRow = grid->horizontalHeader()->grab().toImage();
        EXPECT_EQ(withCurrentRow, withoutCurrentRow) << grid->objectName().toStdString();
    }
}

// An empty agent list with the focus was painted in cl3 although it shows no entry.
TEST_F(ColourSettingsTest, AnEmptyAgentListWithTheFocusIsNotPaintedInTheCursorColour) {
    ASSERT_TRUE(start());
    Form1->activateWindow();
    QCoreApplication::processEvents();
    Form1->ComboBox1->setFocus();
    ASSERT_TRUE(Form1->ComboBox1->hasFocus());
    ASSERT_EQ(Form1->ComboBox1->count(), 0);
    const QColor cl3(0, 128, 128);
    EXPECT_EQ(pixelsOf(Form1->ComboBox1->grab().toImage(), cl3), 0);

    // With an entry the face of the focused list is the selected entry, on cl3.
    addAgent(QStringLiteral("Петров"));
    Form1->RefreshMainWindow();
    Form1->ComboBox1->setFocus();
    ASSERT_EQ(Form1->ComboBox1->count(), 1);
    EXPECT_GT(pixelsOf(Form1->ComboBox1->grab().toImage(), cl3), 50);
}
