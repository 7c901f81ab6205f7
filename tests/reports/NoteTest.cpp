// The delivery note ("Накладная"): the journal rows the main window shows, with the kind and the
// period of the journal's filter, both parties and a total per kind; an empty journal is told.
#include "app/Unit1.h"
#include "reports/ReportPreview.h"
#include "reports/ReportsMenu.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>

namespace {

using NoteTest = ReportsTest;

// The note must follow the journal as applied by the click on Button9: kind "Приход" between from
// and to.
TEST_F(NoteTest, FilteredJournalIsPrintedWithItsKindPeriodPartiesAndTotals) {
    startProgram();
    Form1->ComboBox2->setCurrentText(QStringLiteral("Приход"));
    Form1->DateTimePicker1->setDate(from);
    Form1->DateTimePicker2->setDate(to);
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    // The filter's controls changed afterwards without "Просмотр" do not change what is shown.
    Form1->ComboBox2->setCurrentText(QStringLiteral("Уход"));

    menu()->NNakladnaya->trigger();
    // openPreview gives null when no preview window opened, so the assertion stops the test before
    // the pointer is used.
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(boxes.empty());
    // The checks search the preview's plain text, so each expected line only has to appear
    // somewhere, whatever the layout.
    const QString text = preview->document().toPlainText();
    for (const QString& line :
         {QStringLiteral("Накладная на выдачу товара реализатору"),
          QStringLiteral("операции с 01.11.2026 по 30.11.2026"), QStringLiteral("Петров Иван Сергеевич"),
          QStringLiteral("МК765432"), QStringLiteral("Молоко"), QStringLiteral("Сыр"),
          // One note per giver: the owner's receipts, and the goods Сидоров passed on.
          QStringLiteral("Сдал: Хозяин"), QStringLiteral("Сдал: Сидоров С.П."), QStringLiteral("Принял: Петров И.С."),
          QStringLiteral("Всего: 260,00 грн. (двести шестьдесят гривен 00 копеек)"),
          QStringLiteral("Всего: 25,00 грн. (двадцать пять гривен 00 копеек)")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    // Nothing outside the applied filter may leak in. That covers other kinds, including "Уход"
    // picked after the click, and the days just before and after the period.
    for (const char* other : {"Уход", "Возврат", "Переучет", "31.10.2026", "01.12.2026"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
    // Saving as PDF must be reachable from the preview's toolbar, not only held by the preview.
    EXPECT_NE(preview->savePdfAction(), nullptr);
    EXPECT_TRUE(preview->findChild<QToolBar*>()->actions().contains(preview->savePdfAction()));
}

// With no filter applied, the header says "за весь период" and each kind of move gets its notes.
TEST_F(NoteTest, WholeJournalMakesOneNoteForEachGiverAndReceiver) {
    startProgram();
    menu()->NNakladnaya->trigger();
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const QString text = preview->document().toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("операции за весь период"))) << text.toStdString();
    // "Сдал: Петров И.С." with "Принял: Хозяин" is the return note, where the agent is the giver.
    for (const char* line : {"Накладная на выдачу товара реализатору", "Накладная на передачу товара",
                             "Накладная на возврат товара хозяину", "Всего: 365,00 грн.", "Всего: 25,00 грн.",
                             "Всего: 5,00 грн. (пять гривен 00 копеек)", "Всего: 12,50 грн. (двенадцать гривен 50 копеек)",
                             "Сдал: Петров И.С.", "Принял: Хозяин"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // A recount moves no goods: no note for it.
    EXPECT_FALSE(text.contains(QStringLiteral("Переучет")));
}

TEST_F(NoteTest, EmptyJournalIsToldAndNoNoteOpens) {
    startProgram();
    // The start date is set after the end date, so the applied period holds no rows and the
    // journal is empty.
    Form1->DateTimePicker1->setDate(to);
    Form1->DateTimePicker2->setDate(from);
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    menu()->NNakladnaya->trigger();
    // Exactly one message box is expected, and a null openPreview shows that no preview opened.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("В журнале операций нет ни одной строки: накладную составить не из чего."));
    EXPECT_EQ(openPreview(), nullptr);
}

TEST_F(NoteTest, PreviewSavesThePdfUnderTheAgentsName) {
    startProgram();
    menu()->NNakladnaya->trigger();
    ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // The proposed name joins the agent, the whole-period wording and the end date.
    const QString name = QStringLiteral("Петров_накладная_весь_период_по_01.12.2026.pdf");
    answerSaveDialog(name);
    preview->savePdfAction()->trigger();
    // proposedName records what the save dialog offered, and it must be this name in the fixture's
    // folder.
    EXPECT_EQ(proposedName, folder + name);
    EXPECT_TRUE(pdfText(name).contains(QStringLiteral("Накладная")));
    // A non-null image shows the saved file's first page could be rendered.
    EXPECT_FALSE(pdfFirstPage(name, QStringLiteral("note-page1.png")).isNull());
}

} // namespace
