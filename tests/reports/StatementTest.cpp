// The agent's statement ("Акт сверки"): its figures against the ledger for a period holding every kind
// of journal row and a cash entry on each end date, the window's default period and its refusal of a
// reversed one, the print preview, and the PDF file written and rendered.
#include "app/Unit1.h"
#include "reports/AgentStatement.h"
#include "reports/ReportPreview.h"
#include "reports/ReportsMenu.h"
#include "reports/StatementDocument.h"
#include "reports/Unit16.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

class StatementTest : public ReportsTest {
protected:
    void openWindow(const QDate& first, const QDate& last) {
        startProgram();
        menu()->NAktSverki->trigger();
        Form16->FormActivate();
        Form16->DateTimePicker1->setDate(first);
        Form16->DateTimePicker2->setDate(last);
    }
};

TEST_F(StatementTest, FiguresOfThePeriodComeFromTheTables) {
    startProgram();
    const QDate today = QDate::currentDate();
    const AgentStatement s = AgentStatement::read(petrov, from, to, today);

    EXPECT_EQ(s.agent.displayName(), QStringLiteral("Петров Иван Сергеевич"));
    EXPECT_EQ(s.agent.passport, QStringLiteral("МК765432"));
    // Rows on both end dates are in, the days just outside and the other agent's rows are not.
    const struct {
        const char* kind;
        int rows;
        qint64 count;
        double sum;
    } kinds[] = {{"Приход", 3, 9, 285}, {"Уход", 1, 1, 5}, {"Возврат", 1, 1, 12.5}};
    ASSERT_EQ(s.kinds.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.kinds[i].kind, QString::fromUtf8(kinds[i].kind));
        EXPECT_EQ(s.kinds[i].rows.size(), kinds[i].rows) << kinds[i].kind;
        EXPECT_EQ(s.kinds[i].count, kinds[i].count) << kinds[i].kind;
        EXPECT_DOUBLE_EQ(s.kinds[i].sum, kinds[i].sum) << kinds[i].kind;
    }
    EXPECT_EQ(s.kinds[0].rows.first().date, from);
    EXPECT_EQ(s.kinds[0].rows.last().date, to);
    ASSERT_EQ(s.recounts.size(), 1);
    EXPECT_FALSE(s.recounts[0].hasGoods);
    ASSERT_EQ(s.cash.size(), 2);
    EXPECT_EQ(s.cash.first().date, from);
    EXPECT_EQ(s.cash.last().date, to);
    EXPECT_DOUBLE_EQ(s.cashTotal, 150.5);
    EXPECT_DOUBLE_EQ(s.salaryTotal, 115.05);
    EXPECT_EQ(s.held.size(), 3);
    EXPECT_EQ(s.heldCount, 7);
    EXPECT_DOUBLE_EQ(s.heldTotal, 267.5);

    // What the printed statement says, in the program's number format (comma locale).
    const QString text = StatementDocument::layout(s, today).document()->toPlainText();
    const QString day = date(today);
    for (const QString& line :
         {QStringLiteral("Акт сверки"), QStringLiteral("за период с 01.11.2026 по 30.11.2026"),
          QStringLiteral("Петров Иван Сергеевич"), QStringLiteral("МК765432"),
          QStringLiteral("Киев, Крещатик 1"), QStringLiteral("Итого «Приход»: 9 шт. на сумму 285,00 грн."),
          QStringLiteral("Итого «Уход»: 1 шт. на сумму 5,00 грн."),
          QStringLiteral("Итого «Возврат»: 1 шт. на сумму 12,50 грн."), QStringLiteral("Сидоров С.П."),
          QStringLiteral("Петров И.С."), QStringLiteral("Итого касса: 150,50 грн., зарплата: 115,05 грн."),
          QStringLiteral("Товар у реализатора на ") + day, QStringLiteral("Итого: 7 шт. на сумму 267,50 грн."),
          // Today's remainder 1234,50 and debt -20,00 worked back over the rows of 01.12.2026.
          QStringLiteral("Остаток на конец периода (30.11.2026)\n\n2 042,50"),
          QStringLiteral("Долг реализатора на конец периода (30.11.2026)\n\n-20,00"),
          // Forwards from the first row: the cash of 31.10.2026 took the remainder down to 0.
          QStringLiteral("Остаток на начало периода (01.11.2026)\n\n0,00"),
          QStringLiteral("На 30.11.2026 реализатор должен хозяину 2 022,50 грн."),
          QStringLiteral("Хозяин ____"),
          QStringLiteral("Реализатор ____")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    for (const char* outside : {"999", "888", "777", "31.10.2026", "01.12.2026"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(outside))) << outside;
}

TEST_F(StatementTest, WindowProposesTheCurrentMonthAndPreviewsThePeriodChosen) {
    startProgram();
    menu()->NAktSverki->trigger();
    Form16->FormActivate();
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(Form16->isVisible());
    EXPECT_EQ(Form16->Label1->text(), QStringLiteral("Петров Иван Сергеевич"));
    EXPECT_EQ(Form16->DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(Form16->DateTimePicker2->date(), today);
    EXPECT_TRUE(Form16->BitBtn1->isDefault());
    EXPECT_TRUE(Form16->windowFlags() & Qt::WindowStaysOnTopHint);

    Form16->DateTimePicker1->setDate(from);
    Form16->DateTimePicker2->setDate(to);
    QTest::mouseClick(Form16->BitBtn1, Qt::LeftButton);
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(
        preview->document().toPlainText().contains(QStringLiteral("за период с 01.11.2026 по 30.11.2026")));
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    // Coming back from the preview keeps the period chosen.
    Form16->FormActivate();
    EXPECT_EQ(Form16->DateTimePicker1->date(), from);
}

TEST_F(StatementTest, ReversedPeriodIsToldAndNothingIsShownOrWritten) {
    openWindow(to, from);
    QTest::mouseClick(Form16->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Дата «C» (30.11.2026) позже даты «ПО» (01.11.2026). Выберите период заново."));
    EXPECT_EQ(openPreview(), nullptr);

    boxes.clear();
    QTest::mouseClick(Form16->Button1, Qt::LeftButton); // no save dialog comes up: nothing to answer
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Дата «C»")));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// The PDF is really written: poppler reads its text back and renders its first page, which is kept in
// the build folder (statement-page1.png) to be looked at.
TEST_F(StatementTest, PdfIsWrittenUnderTheProposedNameAndItsFirstPageRenders) {
    openWindow(from, to);
    const QString name = QStringLiteral("Петров_акт_сверки_01.11.2026-30.11.2026.pdf");
    answerSaveDialog(name);
    QTest::mouseClick(Form16->Button1, Qt::LeftButton);
    EXPECT_EQ(proposedName, folder + name);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сохранено в файл «%1».").arg(folder + name));
    ASSERT_TRUE(readFile(name).startsWith("%PDF-"));

    const QString text = pdfText(name);
    for (const char* line : {"Акт сверки", "Петров Иван Сергеевич", "Итого «Приход»: 9 шт. на сумму 285,00 грн.",
                             "Итого касса: 150,50 грн., зарплата: 115,05 грн."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    const QImage page = pdfFirstPage(name, QStringLiteral("statement-page1.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()); // A4 upright
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 500); // text and table lines, not a blank page
}

TEST_F(StatementTest, PdfThatCannotBeWrittenIsToldAndAnExistingFileStays) {
    openWindow(from, to);
    // A folder that does not exist.
    answerSaveDialog(folder + QStringLiteral("нет такой папки/акт.pdf"));
    QTest::mouseClick(Form16->Button1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Не удалось записать файл «%1нет такой папки/акт.pdf»").arg(folder)))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Ничего не сохранено.")));

    // An existing file is kept when the question is answered No.
    writeFile(QStringLiteral("акт.pdf"), "earlier file");
    boxes.clear();
    answer({false});
    answerSaveDialog(QStringLiteral("акт.pdf"));
    QTest::mouseClick(Form16->Button1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Question);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл «акт.pdf» уже существует. Заменить его?"));
    EXPECT_TRUE(boxes[0].noByDefault); // Enter alone keeps the file
    EXPECT_EQ(readFile(QStringLiteral("акт.pdf")), QByteArray("earlier file"));

    // And replaced after Yes.
    boxes.clear();
    answer({true});
    answerSaveDialog(QStringLiteral("акт.pdf"));
    QTest::mouseClick(Form16->Button1, Qt::LeftButton);
    EXPECT_TRUE(readFile(QStringLiteral("акт.pdf")).startsWith("%PDF-"));
}

} // namespace
