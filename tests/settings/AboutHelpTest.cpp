// The about window with its picture, the JPEG decoder, and the help window over the real Zelmar.chm
// that the build compiled: contents, context numbers, links, F1 and an absent or damaged help file.
#include "tests/app/MainWindowFixture.h"

#include "platform/HelpContext.h"
#include "settings/AboutPicture.h"
#include "settings/ChmBrowser.h"
#include "settings/ChmFile.h"
#include "settings/ColorBox.h"
#include "settings/Help.h"
#include "settings/HelpViewer.h"
#include "settings/JpegDecoder.h"
#include "settings/Unit10.h"
#include "settings/Unit13.h"
#include "settings/Unit7.h"
#include "widgets/FilteredLineEdit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <QtEndian>

namespace {

QByteArray aboutJpeg() {
    return QByteArray(reinterpret_cast<const char*>(kAboutPictureJpeg), qsizetype(kAboutPictureJpegSize));
}

quint64 word64At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

// The directory's first listing page of a compiled help file: after the file header's directory
// offset and the 0x54 bytes of the directory header.
qsizetype firstListingPage(const QByteArray& chm) {
    return qsizetype(word64At(chm, 0x48)) + 0x54;
}

// Where the file holds an object of the uncompressed section 0, found in the first listing page
// (the help file the build compiles has one); -1 when it is not there.
qsizetype sectionZeroObject(const QByteArray& chm, const QByteArray& name) {
    const qsizetype page = firstListingPage(chm);
    const auto number = [&](qsizetype& at) {
        quint64 value = 0;
        uchar byte;
        do {
            byte = uchar(chm.at(at++));
            value = (value << 7) | (byte & 0x7f);
        } while (byte >= 0x80);
        return value;
    };
    const qsizetype end = page + 4096 - qFromLittleEndian<quint32>(chm.constData() + page + 4);
    for (qsizetype at = page + 0x14; at < end;) {
        const qsizetype length = qsizetype(number(at));
        const QByteArray entry = chm.mid(at, length);
        at += length;
        const quint64 space = number(at);
        const quint64 start = number(at);
        number(at);
        if (entry == name && space == 0)
            return qsizetype(word64At(chm, 0x58) + start);
    }
    return -1;
}

QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

QByteArray littleEndian64(quint64 value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

int openFileDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

QStringList contentsTitles(QTreeWidget* tree) {
    QStringList titles;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        titles << (*it)->text(0);
    return titles;
}

} // namespace

class AboutHelpTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setSalary();
        ASSERT_TRUE(start());
        boxes.clear();
    }
    void TearDown() override {
        CloseHelp();
        MainWindowTest::TearDown();
    }
};

TEST_F(AboutHelpTest, AboutWindowShowsPictureAndTextAndOkClosesIt) {
    Form7->show();
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("О программе"));
    EXPECT_TRUE(Form7->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Form7->Image1->size(), QSize(89, 105));
    EXPECT_TRUE(Form7->Image1->hasScaledContents());
    EXPECT_FALSE(Form7->Image1->pixmap().isNull());
    EXPECT_EQ(Form7->Memo2->toPlainText(),
              QStringLiteral("Представляет собой простенький электронный учет товара для \n"
                             "предпринимателей, которые занимаются торговлей."));
    EXPECT_TRUE(Form7->Memo2->isReadOnly());
    EXPECT_FALSE(Form7->Memo2->isEnabled());
    EXPECT_TRUE(Form7->BitBtn1->isDefault());
    QTest::mouseClick(Form7->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form7->isVisible());
}

// The first line was wrapped into two, so the window showed three lines or more.
TEST_F(AboutHelpTest, AboutTextStaysTwoWholeLines) {
    Form7->show();
    QCoreApplication::processEvents();
    QTextDocument* document = Form7->Memo2->document();
    ASSERT_EQ(document->blockCount(), 2);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    EXPECT_EQ(document->documentLayout()->documentSize().height(), 2); // lines, for plain text
    // Each line whole in the box: nothing to scroll to at the right or below.
    EXPECT_EQ(Form7->Memo2->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(Form7->Memo2->verticalScrollBar()->maximum(), 0);
}

TEST(JpegDecoderTest, DecodesTheAboutPicture) {
    const QImage image = JpegDecoder::decode(aboutJpeg());
    ASSERT_EQ(image.size(), QSize(178, 210));
    // The flat top band survives compression within a few levels.
    const QColor band = image.pixelColor(5, 5);
    EXPECT_NEAR(band.red(), 32, 6);
    EXPECT_NEAR(band.green(), 64, 6);
    EXPECT_NEAR(band.blue(), 128, 6);
    EXPECT_NE(image.pixelColor(80, 110), band); // the book is drawn over it
}

TEST(JpegDecoderTest, RefusesWhatIsNotAWholeJpeg) {
    const QByteArray whole = aboutJpeg();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a JPEG", QByteArray("GIF89a, certainly no JPEG at all")},
        {"truncated", whole.left(whole.size() / 2)},
        {"header only", whole.left(200)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(JpegDecoder::decode(c.bytes), JpegError) << c.what;
}

TEST_F(AboutHelpTest, ContentsListTheTopicsAndOpenAtTheContentsPage) {
    ShowHelpContents();
    HelpViewer* viewer = HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/index.htm"));
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("Зелмар: содержание справки")));
    const QStringList titles = contentsTitles(viewer->Contents);
    EXPECT_EQ(viewer->Contents->topLevelItem(0)->text(0), QStringLiteral("Содержание"));
    for (const char* topic : {"Касса", "Переучет", "Настройка цветов", "Пароль", "Резервное копирование",
                              "Отмена последней операции", "График общего товара", "Таблица товара"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(topic))) << topic;
}

TEST_F(AboutHelpTest, EveryContextNumberOfTheProgramShowsItsTopic) {
    const ChmFile chm(path(QStringLiteral("Zelmar.chm")));
    for (int number : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22, 23, 25})
        EXPECT_TRUE(chm.contextMap().contains(number)) << number;

    const struct {
        int number;
        const char* page;
        const char* title;
    } cases[] = {
        {5, "/add_agent.htm", "Добавление реализатора"},
        {10, "/return.htm", "Возврат товара Хозяину"},
        {11, "/recount.htm", "Переучет"},
        {12, "/kassa.htm", "Касса"},
        {15, "/password.htm", "Пароль"},
        {23, "/current_agent.htm", "Текущий реализатор"},
        {25, "/goods_table.htm", "Таблица товара"},
        {21, "/chart.htm", "График общего товара"},
    };
    for (const auto& c : cases) {
        ShowHelpContext(c.number);
        HelpViewer* viewer = HelpWindow();
        ASSERT_NE(viewer, nullptr) << c.number;
        EXPECT_EQ(viewer->currentPage(), QString::fromUtf8(c.page)) << c.number;
        EXPECT_EQ(viewer->Browser->documentTitle(), QString::fromUtf8(c.title)) << c.number;
        ASSERT_NE(viewer->Contents->currentItem(), nullptr) << c.number;
        EXPECT_EQ(viewer->Contents->currentItem()->text(0), QString::fromUtf8(c.title)) << c.number;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutHelpTest, LinksAreFollowedInsideTheFileAndBackReturns) {
    ShowHelpContext(12);
    HelpViewer* viewer = HelpWindow();
    ASSERT_NE(viewer, nullptr);
    // The first link of the cash page leads to the salary settings.
    QTest::keyClick(viewer->Browser, Qt::Key_Tab);
    QTest::keyClick(viewer->Browser, Qt::Key_Return);
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/salary.htm"));
    EXPECT_EQ(viewer->Browser->documentTitle(), QStringLiteral("Настройка зарплаты"));
    QTest::mouseClick(viewer->BackButton, Qt::LeftButton);
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/kassa.htm"));
}

TEST_F(AboutHelpTest, F1ShowsTheNumberOfTheNearestControlThatHasOne) {
    ShowHelpForWidget(Form13->Edit1); // the retention window has no context help
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_TRUE(boxes.empty());

    auto* unnumbered = new QWidget(Form10.get());
    ShowHelpForWidget(unnumbered);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->currentPage(), QStringLiteral("/colours.htm"));
    ShowHelpForWidget(Form10->ColorBox3);
    EXPECT_EQ(HelpWindow()->currentPage(), QStringLiteral("/colours.htm"));
}

TEST_F(AboutHelpTest, HelpFileIsFoundWhateverTheLetterCaseOfItsName) {
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("Zelmar.chm")), path(QStringLiteral("ZELMAR.CHM"))));
    ShowHelpContext(8);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->currentPage(), QStringLiteral("/add_goods.htm"));
}

TEST_F(AboutHelpTest, AbsentDamagedOrUnmappedHelpIsReportedAndOpensNothing) {
    const QString file = path(QStringLiteral("Zelmar.chm"));
    const QByteArray good = readFile(QStringLiteral("Zelmar.chm"));
    const qsizetype resetTable = sectionZeroObject(
        good, "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
              "InstanceData/ResetTable");
    ASSERT_GT(resetTable, 0);
    const QString damagedText =
        QStringLiteral("Не удается открыть файл справки %1: это не файл справки CHM или он поврежден.")
            .arg(file);
    const struct {
        const char* what;
        std::function<void()> prepare;
        int context;
        QString message;
    } cases[] = {
        {"missing", [&] { QFile::remove(file); }, 0,
         QStringLiteral("Файл справки %1 не найден. Переустановите программу.")
             .arg(path(QStringLiteral("zelmar.chm")))},
        {"damaged", [&] { writeFile(QStringLiteral("Zelmar.chm"), "ITSF but nothing else"); }, 12,
         damagedText},
        {"unmapped number", [] {}, 99, QStringLiteral("В файле справки нет раздела с номером 99.")},
        // A listing page naming itself as the next one kept the contents spinning with the window
        // frozen.
        {"listing that loops back",
         [&] {
             writeFile(QStringLiteral("Zelmar.chm"),
                       patched(good, firstListingPage(good) + 0x10, QByteArray(4, '\0')));
         },
         0, damagedText},
        // A compression block length of 2.5 GB was asked of memory by the first compressed page.
        {"compression block of 2.5 GB",
         [&] {
             writeFile(QStringLiteral("Zelmar.chm"),
                       patched(good, resetTable + 0x20, littleEndian64(2'500'000'000)));
         },
         12, damagedText},
        // Found by the help file's fuzzer: a block length of 256 bytes with the first block starting at
        // 127 made chmlib read a 7 KB compressed block into a buffer of 6 KB.
        {"compressed block longer than its buffer",
         [&] {
             writeFile(QStringLiteral("Zelmar.chm"),
                       patched(patched(good, resetTable + 0x20, littleEndian64(256)), resetTable + 0x28,
                               littleEndian64(127)));
         },
         12, damagedText},
        // Found by the help file's fuzzer: compression control data in a section 8, which does not
        // exist, made chmlib divide by zero while opening the file.
        {"control data in a section that does not exist",
         [&] {
             const QByteArray name("::DataSpace/Storage/MSCompressed/ControlData");
             writeFile(QStringLiteral("Zelmar.chm"), patched(good, good.indexOf(name) + name.size(), "\x08"));
         },
         0, damagedText},
        {"cut short", [&] { writeFile(QStringLiteral("Zelmar.chm"), good.left(good.size() / 5)); }, 0,
         damagedText},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Zelmar.chm"), good);
        boxes.clear();
        c.prepare();
        if (c.context == 0)
            ShowHelpContents();
        else
            ShowHelpContext(c.context);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.message) << c.what;
        EXPECT_TRUE(HelpWindow() == nullptr || !HelpWindow()->isVisible()) << c.what;
    }
}

// A help file refused after chmlib had opened it kept its handle and descriptor open, one per try.
// The fuzzer found it with one changed byte of the compressed content, 177 bytes in.
TEST_F(AboutHelpTest, RefusedHelpFilesLeaveNoFileOpen) {
    QByteArray garbled = readFile(QStringLiteral("Zelmar.chm"));
    const qsizetype content = sectionZeroObject(garbled, "::DataSpace/Storage/MSCompressed/Content");
    ASSERT_GT(content, 0);
    garbled[content + 177] = char(0x54);
    writeFile(QStringLiteral("Zelmar.chm"), garbled);
    const int before = openFileDescriptors();
    for (int i = 0; i < 100; ++i)
        EXPECT_THROW(ChmFile(path(QStringLiteral("Zelmar.chm"))), ChmError);
    EXPECT_EQ(openFileDescriptors(), before);
    ShowHelpContents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Не удается открыть файл справки")))
        << boxes[0].text.toStdString();
}
