// The conversion itself: every row and every field of the five Paradox tables comes over as it was
// written, whatever code page the headers name; the order of the rows stays; the agent counter goes on
// after the old engine's counter; a table of many blocks is read whole and in order.
#include "paradox/ParadoxConversion.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Query.h"
#include "tests/paradox/ParadoxSample.h"
#include "tests/paradox/ParadoxWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class ParadoxConversionTest : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir source;
    QTemporaryDir target;
    QString converted() const { return target.filePath(QStringLiteral("converted")); }
};

// The old program's tables name code page 1252 while holding Cyrillic text; 1251 and 866 in the
// header change nothing either: the bytes are Windows-1251.
TEST_P(ParadoxConversionTest, EveryRowAndFieldComesOverAsWritten) {
    ASSERT_TRUE(ParadoxSample::write(source.path(), GetParam()));
    const ParadoxCounts counts = ParadoxConversion::convert(source.path(), converted());
    for (const TableDef& def : Catalogue::tables()) {
        SCOPED_TRACE(def.name.toStdString());
        const QStringList rows = ParadoxSample::rowsOf(converted() + QLatin1Char('/') + def.fileName, def.name);
        EXPECT_EQ(rows, ParadoxSample::expected(def.name));
    }
    EXPECT_EQ(counts.agents, 3);
    EXPECT_EQ(counts.goodsLines, 4);
    EXPECT_EQ(counts.journalRows, 4);
    EXPECT_EQ(counts.cashEntries, 2);
    EXPECT_EQ(counts.historyDays, 2);
}

INSTANTIATE_TEST_SUITE_P(CodePages, ParadoxConversionTest, ::testing::Values(1252, 1251, 866));

// The highest id is 25 and the old engine had handed out ids up to 30 (agents deleted since): the next
// agent gets 31, never an id a deleted agent had; the converted tables open as the ledger's own.
TEST(ParadoxCounterTest, TheNextAgentGetsAnIdAboveTheOldCounter) {
    QTemporaryDir source;
    QTemporaryDir target;
    ASSERT_TRUE(ParadoxSample::write(source.path()));
    ParadoxConversion::convert(source.path(), target.path());
    Engine engine(target.path());
    engine.openTables();
    engine.execute(QStringLiteral("INSERT INTO realizators (r_fam, r_name, r_otch, ostatok, dolg) "
                                  "VALUES(\"Новиков\",\"Олег\",\"Ильич\",\"0\",\"0\")"));
    Query query(&engine);
    query.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_fam=\"Новиков\""));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("r_id")).asInteger(), ParadoxSample::kAutoincCounter + 1);
    query.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"22\""));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("o_name")).asString(), QStringLiteral("Переучет"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("t_price")).asString(), QString());
}

// Thousands of journal rows fill nearly a hundred of the old engine's blocks: each row comes over once, in
// the order it was stored.
TEST(ParadoxBlocksTest, ATableOfManyBlocksComesOverWholeAndInOrder) {
    QTemporaryDir source;
    QTemporaryDir target;
    ASSERT_TRUE(ParadoxSample::write(source.path()));
    const TableDef* oper = Catalogue::find(QStringLiteral("oper"));
    QVector<ParadoxWriter::Row> rows;
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        rows.append({double(count - i), QDate(2001, 1, 1).addDays(i % 1000), QTime(0, 0).addSecs(i * 7),
                     ParadoxWriter::cp1251(QStringLiteral("Приход")), ParadoxWriter::cp1251(QStringLiteral("Хозяин")),
                     ParadoxWriter::cp1251(QStringLiteral("Товар %1").arg(i)), 0.5 * i, double(i % 9), 0.5 * i * (i % 9)});
    ASSERT_TRUE(ParadoxWriter::write(source.filePath(QStringLiteral("oper.db")), ParadoxWriter::ledgerFields(*oper), rows));
    EXPECT_EQ(ParadoxConversion::convert(source.path(), target.path()).journalRows, count);
    const QStringList converted = ParadoxSample::rowsOf(target.filePath(QStringLiteral("oper.db")), QStringLiteral("oper"));
    ASSERT_EQ(converted.size(), count);
    for (int i : {0, 1, 31, 32, 33, 2000, count - 1}) {
        const QStringList fields = converted.at(i).split(QLatin1Char('|'));
        EXPECT_EQ(fields.at(0), QStringLiteral("r:%1").arg(count - i)) << i;
        EXPECT_EQ(fields.at(5), QStringLiteral("t:Товар %1").arg(i)) << i;
        EXPECT_EQ(fields.at(2), QStringLiteral("t:") + QTime(0, 0).addSecs(i * 7).toString(QStringLiteral("HH:mm:ss")));
    }
}

} // namespace
