// The printed pages of the reports: a statement long enough for three pages and the notes of goods
// passed to two agents, saved as PDF and read back page by page through poppler (the first and last
// pages are kept in the build folder as PNG to be looked at): every page carries the report, the agent,
// the period and "стр. N из M"; a table that runs over a page repeats its title row; totals and
// signatures stay with their figures; the printer's pages break where the PDF's do.
#include "app/Unit1.h"
#include "reports/MoneyWords.h"
#include "reports/NoteDocument.h"
#include "reports/ReportFile.h"
#include "reports/ReportPages.h"
#include "reports/ReportPreview.h"
#include "reports/ReportsMenu.h"
#include "reports/Unit16.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

namespace {

class PageTest : public ReportsTest {
protected:
    // Enough receipts in the period for a statement of three pages.
    void addReceipts(int rows) {
        for (int i = 0; i < rows; ++i)
            journal(petrov, from.addDays(i % 28), QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                    QStringLiteral("Приход"), QStringLiteral("Хозяин"), QStringLiteral("Блуза %1").arg(i + 1),
                    QStringLiteral("249.9"), QStringLiteral("15"), QStringLiteral("3748.5"));
    }

    QString savedStatement() {
        startProgram();
        menu()->NAktSverki->trigger();
        Form16->FormActivate();
        Form16->DateTimePicker1->setDate(from);
        Form16->DateTimePicker2->setDate(to);
        const QString name = QStringLiteral("Петров_акт_сверки_01.11.2026-30.11.2026.pdf");
        answerSaveDialog(name);
        QTest::mouseClick(Form16->Button1, Qt::LeftButton);
        EXPECT_EQ(proposedName, folder + name);
        return name;
    }
};

TEST_F(PageTest, EveryPageOfAStatementSaysWhoseWhichPeriodAndWhichPage) {
    addReceipts(25);
    const QString name = savedStatement();
    const int pages = pdfPageCount(name);
    ASSERT_EQ(pages, 3);
    pdfPage(name, 1, QStringLiteral("statement-3pages-first.png"));
    pdfPage(name, pages, QStringLiteral("statement-3pages-last.png"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(name, page).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Акт сверки взаиморасчетов — Петров Иван Сергеевич — за период с "
                                                 "01.11.2026 по 30.11.2026")))
            << page << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("стр. %1 из %2").arg(page).arg(pages))) << text.toStdString();
    }
    // The receipts run over onto page 2, which repeats the table's title row above them.
    const QString second = pdfPageText(name, 2).simplified();
    EXPECT_TRUE(second.contains(QStringLiteral("Дата Вид Кому/От кого Назв. товара Цена Кол-во Сумма")))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("249,90 15 3 748,50"))) << second.toStdString();
    // The signatures close the last page together with the figures they sign.
    const QString last = pdfPageText(name, pages).simplified();
    EXPECT_TRUE(last.contains(QStringLiteral("Хозяин _______________"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Итого: 7 шт. на сумму 267,50 грн."))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Сыр 80,00 3 240,00"))) << last.toStdString();
}

// The pages the printer gets are those of the PDF file: the same layout breaks at the same rows.
TEST_F(PageTest, PrinterAndPdfBreakAtTheSameRows) {
    addReceipts(70);
    const QString name = savedStatement();
    QTest::mouseClick(Form16->BitBtn1, Qt::LeftButton);
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(preview->pages().print(&printer));
    ASSERT_EQ(pdfPageCount(QStringLiteral("printed.pdf")), pdfPageCount(name));
    for (int page = 1; page <= pdfPageCount(name); ++page)
        EXPECT_EQ(pdfPageText(QStringLiteral("printed.pdf"), page).simplified(), pdfPageText(name, page).simplified())
            << page;
}

// Whatever the length of the table, its total and the signatures start on a page that holds its last
// rows too.
TEST_F(PageTest, TotalsAndSignaturesAreNeverAloneOnAPage) {
    for (int rows = 30; rows <= 110; ++rows) {
        QVector<QStringList> cells;
        for (int r = 1; r <= rows; ++r)
            cells.append({QString::number(r), QStringLiteral("строка %1").arg(r), ReportHtml::amount(r)});
        ReportHtml html;
        html.title(QStringLiteral("Накладная"));
        html.table({QStringLiteral("№"), QStringLiteral("Назв. товара"), QStringLiteral("Сумма")}, cells,
                   {true, false, true});
        html.keepWithTable();
        html.total(NoteDocument::totalInWords(rows));
        html.signatures(QStringLiteral("Сдал"), QStringLiteral("Хозяин"), QStringLiteral("Принял"),
                        QStringLiteral("Петров И.С."));
        const ReportPages pages(html, QStringLiteral("Накладная"));
        for (int page = 0; page < pages.pageCount(); ++page) {
            const QString text = pages.pageText(page);
            if (!text.contains(QStringLiteral("Всего:")))
                continue;
            EXPECT_TRUE(text.contains(QStringLiteral("строка %1\n").arg(rows))) << rows;
            EXPECT_TRUE(text.contains(QStringLiteral("Сдал _______________ (Хозяин)"))) << rows;
        }
    }
}

TEST_F(PageTest, TransfersToTwoAgentsMakeTwoNotesWithTheirOwnParties) {
    const int kovalenko = addAgent(QStringLiteral("Ткаченко"), QStringLiteral("Олег"), QStringLiteral("Петрович"));
    Q_UNUSED(kovalenko);
    for (int i = 0; i < 40; ++i)
        journal(petrov, from.addDays(i % 28), QStringLiteral("12:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("Уход"), i % 2 ? QStringLiteral("Ткаченко О.П.") : QStringLiteral("Сидоров С.П."),
                QStringLiteral("Блуза шелковая"), QStringLiteral("249.9"), QStringLiteral("15"),
                QStringLiteral("3748.5"));
    startProgram();
    Form1->ComboBox2->setCurrentText(QStringLiteral("Уход"));
    Form1->DateTimePicker1->setDate(from);
    Form1->DateTimePicker2->setDate(to);
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    menu()->NNakladnaya->trigger();
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const QString name = QStringLiteral("Петров_накладная_01.11.2026-30.11.2026.pdf");
    answerSaveDialog(name);
    preview->savePdfAction()->trigger();
    EXPECT_EQ(proposedName, folder + name);
    const int pages = pdfPageCount(name);
    ASSERT_GE(pages, 2);
    pdfPage(name, 1, QStringLiteral("note-transfer-first.png"));
    pdfPage(name, pages, QStringLiteral("note-transfer-last.png"));

    const QString all = pdfText(name).simplified();
    // Сидоров's note holds his 20 rows and the fixture's one; each note has its own parties.
    for (const QString& line :
         {QStringLiteral("Накладная на передачу товара № %1-1").arg(petrov), QStringLiteral("Сдал: Петров И.С."),
          QStringLiteral("Принял: Сидоров С.П."), QStringLiteral("Накладная на передачу товара № %1-2").arg(petrov),
          QStringLiteral("Принял: Ткаченко О.П."),
          QStringLiteral("Всего: 74 975,00 грн. (семьдесят четыре тысячи девятьсот семьдесят пять гривен 00 копеек)"),
          QStringLiteral("Всего: 74 970,00 грн. (семьдесят четыре тысячи девятьсот семьдесят гривен 00 копеек)"),
          QStringLiteral("Сдал _______________ (Петров И.С.) Принял _______________ (Ткаченко О.П.)")})
        EXPECT_TRUE(all.contains(line.simplified())) << line.toStdString() << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Хозяин и реализатор")));
    // The notes follow the journal shown, newest first: Ткаченко's note first, Сидоров's on pages of
    // its own.
    EXPECT_TRUE(pdfPageText(name, 1).contains(QStringLiteral("Принял: Ткаченко О.П.")));
    EXPECT_FALSE(pdfPageText(name, 1).contains(QStringLiteral("Сидоров С.П.")));
}

TEST(MoneyWordsTest, HryvniasInWords) {
    const struct {
        double amount;
        const char* words;
    } cases[] = {{3748.5, "три тысячи семьсот сорок восемь гривен 50 копеек"},
                 {1, "одна гривна 00 копеек"},
                 {22.01, "двадцать две гривны 01 копейка"},
                 {111.12, "сто одиннадцать гривен 12 копеек"},
                 {2001000.03, "два миллиона одна тысяча гривен 03 копейки"},
                 {0.5, "ноль гривен 50 копеек"}};
    for (const auto& c : cases)
        EXPECT_EQ(MoneyWords::hryvnias(c.amount), QString::fromUtf8(c.words));
}

} // namespace
