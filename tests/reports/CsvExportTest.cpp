// "Экспорт в CSV…": the four tables written as a spreadsheet reads them (UTF-8 with a byte-order mark,
// semicolons, the regional date pattern and decimal separator), read back by the sqlite3 tool's CSV
// reader to the same values under a comma and a point locale; fields that hold a separator or a
// quote survive; a file that cannot be written is told and nothing changes.
#include "app/Unit1.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "reports/CsvWriter.h"
#include "reports/ReportFile.h"
#include "reports/ReportsMenu.h"
#include "reports/Unit18.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVariant>

namespace {

struct Export {
    const char* what;
    QRadioButton* TForm18::*choice;
    const char* name; // proposed file name before the date
};

const Export kExports[] = {
    {"journal", &TForm18::RadioButton1, "Петров_журнал_"},
    {"cash", &TForm18::RadioButton2, "Петров_касса_"},
    {"history", &TForm18::RadioButton3, "общий_товар_"},
    {"goods", &TForm18::RadioButton4, "товар_у_реализаторов_"},
};

class CsvExportTest : public ReportsTest {
protected:
    // Saves one table through the export window under the name proposed; the rows read back.
    QVector<QStringList> exportTable(const Export& e) {
        menu()->NExportCsv->trigger();
        Form18->FormActivate();
        (Form18->*e.choice)->setChecked(true);
        const QString name = QString::fromUtf8(e.name) + date(QDate::currentDate()) + QStringLiteral(".csv");
        answerSaveDialog(name);
        QTest::mouseClick(Form18->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(proposedName, folder + name) << e.what;
        const QByteArray bytes = readFile(name);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << e.what;
        EXPECT_TRUE(bytes.endsWith("\r\n")) << e.what;
        return readCsv(name);
    }

    // A cell as a value: a date by the regional pattern, a number by the regional separator, else text.
    static QVariant value(const QString& cell) {
        const QDate day = RegionalSettings::parseDate(cell);
        if (day.isValid())
            return day;
        double number = 0;
        if (NumberText::read(cell, &number))
            return number;
        return cell;
    }
    static QVector<QVariantList> values(const QVector<QStringList>& rows) {
        QVector<QVariantList> out;
        for (const QStringList& row : rows) {
            QVariantList cells;
            for (const QString& cell : row)
                cells.append(value(cell));
            out.append(cells);
        }
        return out;
    }
};

TEST_F(CsvExportTest, EveryTableReadsBackToTheSameValuesInCommaAndPointLocales) {
    startProgram();
    QVector<QVector<QVariantList>> underComma;
    for (const Export& e : kExports)
        underComma.append(values(exportTable(e)));

    // What the comma locale wrote, spot by spot.
    ASSERT_EQ(underComma[0].size(), 9); // header and the eight rows of Петров's journal, newest first
    EXPECT_EQ(underComma[0][0],
              (QVariantList{"Дата", "Вид", "Кому/От кого", "Назв. товара", "Цена", "Кол-во", "Сумма"}));
    EXPECT_EQ(underComma[0][1],
              (QVariantList{QDate(2026, 12, 1), "Приход", "Хозяин", "Сыр", 80.0, 1.0, 80.0}));
    EXPECT_EQ(underComma[0][3],
              (QVariantList{QDate(2026, 11, 20), "Переучет", "Петров И.С.", "", "", "", ""}));
    EXPECT_EQ(underComma[0][4],
              (QVariantList{QDate(2026, 11, 15), "Возврат", "Хозяин", "Молоко", 12.5, 1.0, 12.5}));
    ASSERT_EQ(underComma[1].size(), 5);
    EXPECT_EQ(underComma[1][0], (QVariantList{"Дата", "Касса", "Зарплата"}));
    EXPECT_EQ(underComma[1][3], (QVariantList{QDate(2026, 11, 30), 50.5, 55.05}));
    EXPECT_EQ(underComma[2], (QVector<QVariantList>{{"Дата", "Общий товар"}, {from, 100.0}, {to, 284.5}}));
    ASSERT_EQ(underComma[3].size(), 6);
    EXPECT_EQ(underComma[3][1], (QVariantList{"Молоко", "Петров Иван Сергеевич", 12.5, 1.0, 12.5}));

    // The same tables under a point locale with another date pattern: other text, the same values.
    RegionalSettings::set(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const QVector<QStringList> rows = exportTable(kExports[i]);
        EXPECT_EQ(values(rows), underComma[i]) << kExports[i].what;
        if (i == 1) {
            EXPECT_EQ(rows[3], (QStringList{"2026-11-30", "50.5", "55.05"}));
        }
    }
    EXPECT_TRUE(boxes.size() == 8u) << boxes.size(); // one "Сохранено в файл" per export
}

TEST_F(CsvExportTest, FieldsHoldingSeparatorsQuotesAndLineBreaksReadBackWhole) {
    const CsvWriter::Table table{{QStringLiteral("Текст"), QStringLiteral("Число")},
                                 {{QStringLiteral("а;б"), QStringLiteral("1,5")},
                                  {QStringLiteral("сказал \"да\""), QStringLiteral("2")},
                                  {QStringLiteral("две\r\nстроки"), QStringLiteral("")}}};
    ASSERT_TRUE(ReportFile::writeBytes(path(QStringLiteral("t.csv")), CsvWriter::bytes(table)));
    QVector<QStringList> expected{table.header};
    for (const QStringList& row : table.rows)
        expected.append(row);
    EXPECT_EQ(readCsv(QStringLiteral("t.csv")), expected);
}

TEST_F(CsvExportTest, ExistingFileIsReplacedOnlyAfterYesAndAnUnwritableOneIsTold) {
    startProgram();
    const QString name = QStringLiteral("общий_товар_") + date(QDate::currentDate()) + QStringLiteral(".csv");
    writeFile(name, "earlier");
    menu()->NExportCsv->trigger();
    Form18->FormActivate();
    Form18->RadioButton3->setChecked(true);
    answer({false});
    answerSaveDialog(name);
    QTest::mouseClick(Form18->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(name));
    EXPECT_EQ(readFile(name), QByteArray("earlier"));

    boxes.clear();
    answer({true});
    EXPECT_EQ(exportTable(kExports[2]).size(), 3);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Сохранено в файл «%1».").arg(path(name)));

    // A folder that does not exist: told, nothing written.
    boxes.clear();
    const QString missing = path(QStringLiteral("нет папки/общий.csv"));
    answerSaveDialog(missing);
    QTest::mouseClick(Form18->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(missing)))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(CsvExportTest, NameOfAFolderIsRefusedAndTheFolderStays) {
    QDir().mkpath(path(QStringLiteral("папка.csv")));
    EXPECT_FALSE(ReportFile::writeBytes(path(QStringLiteral("папка.csv")), "x"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не удалось записать файл «%1»: это папка. Ничего не сохранено.")
                                 .arg(path(QStringLiteral("папка.csv"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("папка.csv"))).isDir());
}

} // namespace
