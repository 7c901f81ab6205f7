// The statement layer against real table files: every statement form the ledger writes, the
// dialect rules (case-insensitive comparison, Russian order with stable ties, empty literals,
// SUM over no rows), refused statements and literals that leave every table as it was, the table
// handles, and transactions that commit or roll back all five files together.
#include "platform/RegionalSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineError.h"
#include "platform/engine/Query.h"
#include "tests/support/ProgramFolderTest.h"

#include <QFile>

#include <sqlite3.h>

#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The five table files in one fixed order, so `tableBytes` snapshots compare file by file.
const char* const kTables[] = {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};

class EngineTest : public ProgramFolderTest {
protected:
    // The tables are opened before each test, so statements run at once. TearDown drops the engine
    // before the base class tears down.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        engine = std::make_unique<Engine>(folder);
        engine->openTables();
    }
    void TearDown() override {
        engine.reset();
        ProgramFolderTest::TearDown();
    }

    // Returns what the engine reports for the statement. For an UPDATE matching one row, the test
    // below expects 1.
    int exec(const QString& sql) { return engine->execute(sql); }

    // Every row of a SELECT, fields as text joined by '|'.
    QStringList rows(const QString& sql) {
        Query query(engine.get());
        query.setSql(sql);
        query.open();
        QStringList out;
        for (query.first(); !query.eof(); query.next()) {
            QStringList fields;
            for (int i = 0; i < query.fieldCount(); ++i)
                fields << query.fieldAt(query.recNo(), i).asString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    int addAgent(const QString& fam, const QString& name = QStringLiteral("Иван")) {
        exec(QStringLiteral("INSERT INTO realizators(r_fam,r_name,r_otch,r_pasport,r_adres,ostatok,dolg)"
                            "VALUES(\"%1\",\"%2\",\"Сергеевич\",\"АА123456\",\"Киев\",\"0\",\"0\")")
                 .arg(fam, name));
        // The new id is taken from the first field of the last row of an unordered SELECT, so this
        // relies on the newest agent reading last.
        return rows(QStringLiteral("SELECT * FROM realizators")).last().section(QLatin1Char('|'), 0, 0).toInt();
    }

    // Callers close the tables first, so the bytes are the files as they lie on disk.
    QVector<QByteArray> tableBytes() const {
        QVector<QByteArray> all;
        for (const char* name : kTables)
            all << readFile(QLatin1String(name));
        return all;
    }

    std::unique_ptr<Engine> engine;
};

// Deleting the agent with the top id 22 does not bring 22 back: the next agent gets 23.
TEST_F(EngineTest, AgentsGetIdsAboveTwentyAndNeverReuseTheTopId) {
    const int first = addAgent(QStringLiteral("Петров"));
    EXPECT_EQ(first, 21);
    const int second = addAgent(QStringLiteral("Сидоров"));
    EXPECT_EQ(second, 22);
    exec(QStringLiteral("DELETE FROM realizators WHERE r_id=\"%1\"").arg(second));
    EXPECT_EQ(addAgent(QStringLiteral("Козлов")), 23);
}

// The counter lives in the table file. The copy saved after agent 21 puts the counter back, so
// after 22 was handed out once, 22 is handed out again.
TEST_F(EngineTest, PuttingBackAnOlderFilePutsBackItsCounter) {
    addAgent(QStringLiteral("Петров"));
    engine->closeTables();
    const QByteArray older = readFile(QStringLiteral("realizators.db"));
    engine->openTables();
    EXPECT_EQ(addAgent(QStringLiteral("Сидоров")), 22);
    engine->closeTables();
    writeFile(QStringLiteral("realizators.db"), older);
    engine->openTables();
    EXPECT_EQ(addAgent(QStringLiteral("Козлов")), 22);
}

TEST_F(EngineTest, EveryStatementFormOfTheLedger) {
    const int id = addAgent(QStringLiteral("Петров"));
    const QString r = QString::number(id);
    // Replaces the <r_id> placeholder with the id this test's agent got.
    const auto q = [&](const char* sql) { return QString::fromUtf8(sql).replace(QStringLiteral("<r_id>"), r); };

    // Values are quoted texts with a decimal point, in both the named-field and the positional
    // INSERT form.
    exec(q("INSERT INTO tovar(r_id,t_name,t_price,t_col,t_summ) VALUES(\"<r_id>\",\"Хлеб\",\"2.5\",\"4\",\"10\")"));
    exec(q("INSERT INTO tovar VALUES(\"<r_id>\",\"Мыло\",\"12.5\",\"3\",\"37.5\")"));
    exec(q("UPDATE tovar SET t_col=\"5\",t_summ=\"52.5\" WHERE r_id=\"<r_id>\" AND t_name=\"Мыло\""));
    exec(q("UPDATE tovar SET t_col=\"6\", t_summ=\"15\" WHERE t_name=\"Хлеб\" and r_id=\"<r_id>\""));
    exec(q("UPDATE realizators SET ostatok=\"12.5\" WHERE r_id=\"<r_id>\""));
    exec(q("UPDATE realizators SET ostatok=\"0\", dolg=\"-150\" WHERE r_id=\"<r_id>\""));
    exec(q("UPDATE realizators SET r_fam=\"Петрова\",r_name=\"Анна\",r_otch=\"Ивановна\",r_pasport=\"ВВ1\","
           "r_adres=\"Львов\" WHERE r_id=\"<r_id>\""));
    exec(q("INSERT INTO oper VALUES(\"<r_id>\",\"05.03.2004\",\"14:05:09\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2.5\",\"4\",\"10\")"));
    // Only five fields are named, so goods, price, count and sum stay empty and read as "||||"
    // below.
    exec(q("INSERT INTO oper(r_id, o_date, o_time, o_name, o_komu) VALUES(\"<r_id>\",\"06.03.2004\",\"09:00:00\","
           "\"Переучет\",\"Петрова А.И.\")"));
    exec(q("INSERT INTO kassa VALUES(\"<r_id>\",\"05.03.2004\",\"100\",\"17.5\")"));
    exec(q("UPDATE kassa SET k_summ=\"200\", zp=\"25\" WHERE r_id=\"<r_id>\" AND k_date=\"05.03.2004\""));
    exec(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"67.5\")"));
    exec(QStringLiteral("UPDATE info SET i_summ=\"70\" WHERE i_date=\"05.03.2004\""));

    EXPECT_EQ(rows(q("SELECT * FROM realizators WHERE r_id=\"<r_id>\" ORDER BY r_fam")),
              QStringList{r + QStringLiteral("|Петрова|Анна|Ивановна|ВВ1|Львов|0|-150")});
    EXPECT_EQ(rows(q("SELECT ostatok FROM realizators WHERE r_id=\"<r_id>\"")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(q("SELECT dolg FROM realizators WHERE r_id=\"<r_id>\"")), QStringList{QStringLiteral("-150")});
    // Number fields read with the locale's comma and without trailing decimals: 6 reads "6" and
    // 12.5 reads "12,5".
    EXPECT_EQ(rows(q("SELECT * FROM tovar WHERE r_id=\"<r_id>\" ORDER BY t_name")),
              (QStringList{r + QStringLiteral("|Мыло|12,5|5|52,5"), r + QStringLiteral("|Хлеб|2,5|6|15")}));
    // The mixed-case field name is accepted. Хлеб at 2.5 comes before Мыло at 12.5, so the order
    // is numeric, not textual.
    EXPECT_EQ(rows(q("SELECT * FROM tovar WHERE r_id=\"<r_id>\" ORDER BY T_price")).first().section('|', 1, 1),
              QStringLiteral("Хлеб"));
    // With both keys descending, the later day's row comes first.
    EXPECT_EQ(rows(q("SELECT * FROM oper WHERE r_id=\"<r_id>\" ORDER BY o_date DESC, o_time DESC")),
              (QStringList{r + QStringLiteral("|06.03.2004|09:00:00|Переучет|Петрова А.И.||||"),
                           r + QStringLiteral("|05.03.2004|14:05:09|Приход|Хозяин|Хлеб|2,5|4|10")}));
    EXPECT_EQ(rows(q("SELECT * FROM kassa WHERE r_id=\"<r_id>\" AND k_date=\"05.03.2004\"")),
              QStringList{r + QStringLiteral("|05.03.2004|200|25")});
    // BETWEEN on dates written in the locale's format, followed by two spaces before ORDER BY.
    EXPECT_EQ(rows(q("SELECT * FROM kassa WHERE k_date BETWEEN \"01.03.2004\" AND \"31.03.2004\" AND r_id=\"<r_id>\"  "
                     "ORDER BY k_date"))
                  .size(),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info WHERE i_date=\"05.03.2004\"")),
              QStringList{QStringLiteral("05.03.2004|70")});
    // 15 from Хлеб plus 52.5 from Мыло gives "67,5".
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(t_summ) FROM tovar")), QStringList{QStringLiteral("67,5")});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT t_name, t_price FROM tovar ORDER BY t_name")),
              (QStringList{QStringLiteral("Мыло|12,5"), QStringLiteral("Хлеб|2,5")}));

    // Lower-case "хлеб" matches the stored "Хлеб".
    EXPECT_EQ(rows(q("SELECT * FROM tovar WHERE r_id=\"<r_id>\" and t_name=\"хлеб\"")).size(), 1);
    EXPECT_EQ(rows(q("SELECT * FROM tovar WHERE t_name=\"Мыло\" AND r_id=\"<r_id>\"")).size(), 1);
    EXPECT_EQ(rows(q("SELECT * FROM oper WHERE r_id=\"<r_id>\"")).size(), 2);
    EXPECT_EQ(rows(q("SELECT * FROM realizators WHERE r_id<>\"<r_id>\"")).size(), 0);
    // No agent has id 0, so this returns the one agent.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators WHERE r_id<>\"0\"")).size(), 1);
    EXPECT_EQ(rows(q("SELECT * FROM kassa WHERE r_id=\"<r_id>\" ORDER BY k_date")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info ORDER BY i_date")).size(), 1);
    exec(q("DELETE FROM tovar WHERE t_name=\"Хлеб\" and r_id=\"<r_id>\""));
    exec(q("DELETE FROM tovar WHERE r_id=\"<r_id>\" AND t_name=\"Мыло\""));
    exec(q("DELETE FROM oper WHERE r_id=\"<r_id>\""));
    exec(q("DELETE FROM kassa WHERE r_id=\"<r_id>\""));
    exec(q("DELETE FROM realizators WHERE r_id=\"<r_id>\""));
    // A DELETE without WHERE empties the table.
    exec(QStringLiteral("DELETE FROM info"));
    for (const char* table : {"realizators", "tovar", "oper", "kassa", "info"})
        EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))).isEmpty()) << table;
}

TEST_F(EngineTest, TextComparisonIgnoresLetterCaseOfLatinAndRussianOnly) {
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб ABC\",\"1\",\"1\",\"1\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Ёлка\",\"1\",\"1\",\"1\")"));
    // Both `=` and `<>` ignore case, so "ХЛЕБ ABC" excludes "Хлеб ABC" below.
    EXPECT_EQ(rows(QStringLiteral("SELECT t_name FROM tovar WHERE t_name=\"хЛЕБ abc\"")), QStringList{QStringLiteral("Хлеб ABC")});
    EXPECT_EQ(rows(QStringLiteral("SELECT t_name FROM tovar WHERE t_name<>\"ХЛЕБ ABC\"")), QStringList{QStringLiteral("Ёлка")});
    // Ё is outside the folded range, as in the held-goods lookup.
    EXPECT_TRUE(rows(QStringLiteral("SELECT t_name FROM tovar WHERE t_name=\"ёлка\"")).isEmpty());
    EXPECT_EQ(exec(QStringLiteral("UPDATE tovar SET t_col=\"2\" WHERE t_name=\"хлеб abc\" AND r_id=\"21\"")), 1);
}

// Latin sorts before Cyrillic, lower-case "абрамов" sorts by letter among the capitals, and Ё
// falls between Е and Ж. The three Иванов rows compare equal regardless of case and keep their
// insertion order.
TEST_F(EngineTest, OrderIsRussianAlphabeticalWithStableTies) {
    for (const char* fam : {"Яковлев", "абрамов", "Жуков", "Ёлкин", "Борисов", "Ежов", "Smith"})
        addAgent(QString::fromUtf8(fam));
    addAgent(QStringLiteral("Иванов"), QStringLiteral("Второй"));
    addAgent(QStringLiteral("иванов"), QStringLiteral("Третий"));
    addAgent(QStringLiteral("Иванов"), QStringLiteral("Четвертый"));
    QStringList order;
    for (const QString& row : rows(QStringLiteral("SELECT * FROM realizators ORDER BY r_fam")))
        order << row.section('|', 1, 2);
    EXPECT_EQ(order, (QStringList{"Smith|Иван", "абрамов|Иван", "Борисов|Иван", "Ежов|Иван", "Ёлкин|Иван", "Жуков|Иван",
                                  "Иванов|Второй", "иванов|Третий", "Иванов|Четвертый", "Яковлев|Иван"}));
}

// The second identical Хлеб row is dropped. The Хлеб row of agent 22 differs in price and stays in
// the two-field DISTINCT.
TEST_F(EngineTest, DistinctKeepsFirstOccurrencesInOrder) {
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"1\",\"2\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"1\",\"2\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"22\",\"Хлеб\",\"3\",\"1\",\"3\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Аир\",\"5\",\"1\",\"5\")"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT * FROM tovar WHERE r_id=\"21\" ORDER BY t_name")),
              (QStringList{"21|Аир|5|1|5", "21|Хлеб|2|1|2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"21\" ORDER BY t_name")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT t_name, t_price FROM tovar ORDER BY t_name")),
              (QStringList{"Аир|5", "Хлеб|2", "Хлеб|3"}));
}

TEST_F(EngineTest, BetweenIncludesBothEndsAndReversedEndsSelectNothing) {
    for (const char* day : {"04.03.2004", "05.03.2004", "06.03.2004"})
        exec(QStringLiteral("INSERT INTO oper VALUES(\"21\",\"%1\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"1\",\"1\",\"1\")")
                 .arg(QLatin1String(day)));
    // %1 takes an extra condition or nothing. %2 and %3 are the BETWEEN ends.
    const QString filter = QStringLiteral("SELECT * FROM oper WHERE r_id=\"21\" %1 AND o_date BETWEEN \"%2\" AND \"%3\" "
                                          "ORDER BY o_date DESC, o_time DESC");
    // Equal ends select that one day, because both ends are included.
    EXPECT_EQ(rows(filter.arg(QString(), "05.03.2004", "05.03.2004")).size(), 1);
    // Ends given in reverse select nothing instead of being swapped.
    EXPECT_EQ(rows(filter.arg(QString(), "06.03.2004", "04.03.2004")).size(), 0);
    EXPECT_EQ(rows(filter.arg(QString(), "01.01.1900", "06.03.2004")).size(), 3);
    EXPECT_EQ(rows(filter.arg(QStringLiteral("AND o_name=\"Приход\""), "05.03.2004", "06.03.2004")).size(), 2);
    EXPECT_EQ(rows(filter.arg(QStringLiteral("AND o_name=\"Уход\""), "01.01.1900", "06.03.2004")).size(), 0);
}

// The INSERT names five fields, so the last four are empty. Each reads as null, as "" and as 0.0.
TEST_F(EngineTest, EmptyFieldsReadAsEmptyTextOrZeroAndSumOverNoRowsIsZero) {
    exec(QStringLiteral("INSERT INTO oper(r_id, o_date, o_time, o_name, o_komu) VALUES(\"21\",\"05.03.2004\","
                        "\"10:00:00\",\"Переучет\",\"Петров И.С.\")"));
    Query query(engine.get());
    query.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"21\""));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    for (const char* name : {"t_name", "t_price", "t_col", "t_summ"}) {
        EXPECT_TRUE(query.fieldByName(QLatin1String(name)).isNull());
        EXPECT_EQ(query.fieldByName(QLatin1String(name)).asString(), QString());
        EXPECT_EQ(query.fieldByName(QLatin1String(name)).asFloat(), 0.0);
    }
    // The goods table is empty in this test, yet SUM yields one row holding 0 under the name "SUM
    // OF t_summ".
    query.setSql(QStringLiteral("SELECT SUM(t_summ) FROM tovar"));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldInfo(0).name, QStringLiteral("SUM OF t_summ"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("SUM OF t_summ")).asFloat(), 0.0);
    // Reading a field of an empty result gives the empty field.
    query.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"0\""));
    query.open();
    EXPECT_EQ(query.recordCount(), 0);
    // Reading a field of an empty result gives the empty field instead of an error, and the name
    // is matched case-insensitively.
    EXPECT_EQ(query.fieldByName(QStringLiteral("ostatok")).asString(), QString());
    EXPECT_EQ(query.fieldByName(QStringLiteral("OSTATOK")).asFloat(), 0.0);
}

// Keywords in lower case and an upper-case table name are accepted. Field names are reported as
// stored.
TEST_F(EngineTest, FieldsInTableOrderWithStoredNamesAndIntegersHalfToEven) {
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"А\",\"10\",\"2.5\",\"25\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Б\",\"10\",\"3.5\",\"35\")"));
    Query query(engine.get());
    query.setSql(QStringLiteral("select * from TOVAR where R_ID=\"21\" order by t_name"));
    query.open();
    QStringList names;
    for (int i = 0; i < query.fieldCount(); ++i)
        names << query.fieldInfo(i).name;
    EXPECT_EQ(names, (QStringList{"R_id", "T_name", "T_price", "T_col", "T_summ"}));
    // asInteger rounds half to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(query.fieldByName(QStringLiteral("t_col")).asInteger(), 2);
    query.next();
    EXPECT_EQ(query.fieldByName(QStringLiteral("T_COL")).asInteger(), 4);
    query.next();
    EXPECT_TRUE(query.eof());
}

// Number literals in statements use a point in either locale. Dates in statements and all
// displayed values follow RegionalSettings.
TEST_F(EngineTest, PointAndCommaLocalesReadTheSameStatements) {
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"12.5\",\"2\",\"25\")"));
    EXPECT_EQ(rows(QStringLiteral("SELECT t_price FROM tovar")), QStringList{QStringLiteral("12,5")});
    // With ISO dates and a point, the stored 12.5 now reads "12.5", and date literals must be
    // written as yyyy-MM-dd.
    RegionalSettings::set(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QLatin1Char('.'));
    EXPECT_EQ(rows(QStringLiteral("SELECT t_price FROM tovar")), QStringList{QStringLiteral("12.5")});
    exec(QStringLiteral("INSERT INTO info VALUES(\"2004-03-05\",\"0.5\")"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info WHERE i_date=\"2004-03-05\"")), QStringList{QStringLiteral("2004-03-05|0.5")});
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    // The day stored under the ISO setting reads back in dd.MM.yyyy, with 0.5 shown as "0,5".
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info WHERE i_date=\"05.03.2004\"")), QStringList{QStringLiteral("05.03.2004|0,5")});
}

TEST_F(EngineTest, RefusedStatementsAndLiteralsChangeNothing) {
    addAgent(QStringLiteral("Петров"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"1\",\"2\")"));
    // The snapshot is taken with the tables closed, and the tables are reopened for the
    // statements.
    engine->closeTables();
    const QVector<QByteArray> before = tableBytes();
    engine->openTables();
    const char* refused[] = {
        "UPDATE tovar SET t_name=\"Мы\"ло\" WHERE r_id=\"21\"",                                 // stray quote
        "UPDATE tovar SET t_col=\"5 WHERE r_id=\"21\"",                                         // unpaired
        "DELETE FROM tovar WHERE t_name=\"x\" OR \"1\"=\"1\"",                                  // outside the forms
        "DELETE FROM tovar WHERE r_id='21'",                                                     // single quotes
        "DELETE FROM tovar WHERE r_id=21",                                                       // unquoted value
        "DELETE FROM tovar WHERE r_id=\"21\"; DELETE FROM realizators",                          // second statement
        "DELETE FROM goods WHERE r_id=\"21\"",                                                   // unknown table
        "UPDATE tovar SET price=\"3\" WHERE r_id=\"21\"",                                        // unknown field
        "UPDATE tovar SET t_name=\"Очень длинное название!\" WHERE r_id=\"21\"",                 // 23 > 20
        "UPDATE tovar SET t_price=\"2,5\" WHERE r_id=\"21\"",                                    // comma
        "UPDATE tovar SET t_price=\"abc\" WHERE r_id=\"21\"",                                    // not a number
        "INSERT INTO info VALUES(\"32.01.2004\",\"1\")",                                         // not a date
        "INSERT INTO oper VALUES(\"21\",\"05.03.2004\",\"25:61:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"1\",\"1\",\"1\")",
        "INSERT INTO info VALUES(\"05.03.2004\")",                                               // too few values
        "INSERT INTO tovar(r_id,r_id) VALUES(\"1\",\"2\")",                                      // field twice
        "UPDATE tovar SET t_col=\"1\", t_col=\"2\" WHERE r_id=\"21\"",                             // field twice
        "UPDATE tovar SET t_name=\"Мы\", t_summ=\"0\", t_name=\"ло\" WHERE r_id=\"21\"",           // field twice
        "UPDATE tovar SET t_name=\"Хлеб😀\" WHERE r_id=\"21\"",                                   // not in Windows-1251
        "UPDATE tovar SET t_name=\"Хлеб €\u4e2d\" WHERE r_id=\"21\"",                             // not in Windows-1251
        "DELETE FROM tovar WHERE r_id=\"21\";",                                                // trailing ';'
        "DELETE FROM tovar WHERE r_id=\"21\" -- all",                                          // comment
        "SELECT * FROM tovar",                                                                   // not a change
        "DROP TABLE tovar",
        "",
    };
    // Each refused text must throw EngineError. The failing text is printed with the failure.
    for (const char* sql : refused) {
        EXPECT_THROW(exec(QString::fromUtf8(sql)), EngineError) << sql;
    }
    // A lone surrogate has no Windows-1251 byte either.
    EXPECT_THROW(exec(QStringLiteral("UPDATE tovar SET t_name=\"Хлеб%1\" WHERE r_id=\"21\"").arg(QChar(0xD83D))),
                 EngineError);
    Query query(engine.get());
    // A statement that is not a SELECT is refused by Query::open as well.
    query.setSql(QStringLiteral("DELETE FROM tovar"));
    EXPECT_THROW(query.open(), EngineError);
    query.setSql(QStringLiteral("SELECT * FROM tovar ORDER BY"));
    EXPECT_THROW(query.open(), EngineError);
    // A refused SELECT leaves the query closed.
    EXPECT_FALSE(query.isOpen());
    engine->closeTables();
    // No refused statement may have touched any of the five files.
    EXPECT_EQ(tableBytes(), before);
}

TEST_F(EngineTest, ErrorMessagesSayWhatWasWrong) {
    // Returns the error text, or an empty string when the statement was accepted. The checks below
    // use that empty string as "accepted".
    const auto message = [&](const char* sql) {
        try {
            exec(QString::fromUtf8(sql));
        } catch (const EngineError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_TRUE(message("UPDATE tovar SET t_name=\"Очень длинное название!\" WHERE r_id=\"21\"").contains(QStringLiteral("T_name")));
    EXPECT_TRUE(message("UPDATE tovar SET t_name=\"Очень длинное название!\" WHERE r_id=\"21\"").contains(QStringLiteral("20")));
    EXPECT_TRUE(message("INSERT INTO info VALUES(\"32.01.2004\",\"1\")").contains(QStringLiteral("32.01.2004")));
    EXPECT_TRUE(message("UPDATE tovar SET t_name=\"Мы\"ло\" WHERE r_id=\"21\"").contains(QStringLiteral("авычк")));
    EXPECT_TRUE(message("DELETE FROM goods").contains(QStringLiteral("goods")));
    // The real cause is named: a ';' or a "--" after a value is not a quote inside the value.
    const struct {
        const char* sql;
        const char* cause;
    } causes[] = {
        {"DELETE FROM tovar WHERE r_id=\"21\";", "Точка с запятой в позиции 34"},
        {"DELETE FROM tovar WHERE r_id=\"21\" ;", "Точка с запятой в позиции 35"},
        {"DELETE FROM tovar WHERE r_id=\"21\"; DELETE FROM oper", "Точка с запятой"},
        {"DELETE FROM tovar WHERE r_id=\"21\"--", "Комментарий «--» в позиции 34"},
        {"DELETE FROM tovar WHERE r_id=\"21\" -- все", "Комментарий «--»"},
        {"UPDATE tovar SET t_col=\"1\", t_col=\"2\"", "Поле T_col указано дважды"},
        {"UPDATE tovar SET t_name=\"Хлеб😀\"", "«😀» (U+1F600)"},
        {"UPDATE tovar SET t_name=\"Хлеб😀\"", "Windows-1251"},
        // 19 letters and an emoji: refused for the emoji, not as 21 characters long.
        {"UPDATE tovar SET t_name=\"Ааааааааааааааааааа😀\"", "U+1F600"},
    };
    for (const auto& c : causes)
        EXPECT_TRUE(message(c.sql).contains(QString::fromUtf8(c.cause))) << c.sql << "\n" << message(c.sql).toStdString();
    // The refusal is for the character, so the message does not speak of a value being too long.
    EXPECT_FALSE(message("UPDATE tovar SET t_name=\"Ааааааааааааааааааа😀\"").contains(QStringLiteral("длиннее")));
    // Widths are counted in characters: 20 Cyrillic letters (40 bytes in UTF-8) fit Alpha(20), and the
    // Windows-1251 signs beyond ASCII are stored.
    EXPECT_TRUE(message("INSERT INTO tovar VALUES(\"21\",\"Аааааааааааааааааааа\",\"1\",\"1\",\"1\")").isEmpty());
    EXPECT_TRUE(message("INSERT INTO tovar VALUES(\"21\",\"№ «Ёлка» € — ЇїҐґ\",\"1\",\"1\",\"1\")").isEmpty());
    // The Windows-1251 signs read back unchanged.
    EXPECT_EQ(rows(QStringLiteral("SELECT t_name FROM tovar")).last(), QStringLiteral("№ «Ёлка» € — ЇїҐґ"));
}

// The total of the goods values was SQLite's binary sum: a thousand lines of 0,1 gave 99,9999999999986.
TEST_F(EngineTest, SumAddsAmountsAsTheDecimalsTheyAre) {
    {
        // A thousand inserts inside one transaction. The extra row with no t_summ must add nothing
        // to the sum.
        Transaction transaction(*engine);
        for (int i = 0; i < 1000; ++i)
            exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Спички\",\"0.1\",\"1\",\"0.1\")"));
        exec(QStringLiteral("INSERT INTO tovar(r_id,t_name) VALUES(\"21\",\"Пусто\")"));
        transaction.commit();
    }
    // A thousand sums of 0.1 give exactly "100".
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(t_summ) FROM tovar")), QStringList{QStringLiteral("100")});
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Соль\",\"55.74625\",\"1\",\"55.74625\")"));
    // All five decimals of 55.74625 survive in the total.
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(t_summ) FROM tovar")), QStringList{QStringLiteral("155,74625")});
}

// "database disk image is malformed" did not say which of the five files is damaged.
TEST_F(EngineTest, ADamagedTableFileIsNamed) {
    {
        Transaction transaction(*engine);
        // 400 rows make the file larger than one 4096-byte page, which the overwrite below relies
        // on.
        for (int i = 0; i < 400; ++i)
            exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Товар %1\",\"2.5\",\"%1\",\"1\")").arg(i));
        transaction.commit();
    }
    engine->closeTables();
    QFile file(path(QStringLiteral("tovar.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Every page after the first (the schema) is overwritten: the table's b-tree is garbage.
    file.seek(4096);
    // Filler bytes from offset 4096 to the end of the file.
    file.write(QByteArray(int(size - 4096), '\x5a'));
    file.close();
    QString text;
    try {
        rows(QStringLiteral("SELECT * FROM tovar"));
    } catch (const EngineError& error) {
        text = error.message();
    }
    // The message must carry the damaged file's full path and the word "поврежден".
    EXPECT_TRUE(text.contains(path(QStringLiteral("tovar.db")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("поврежден"))) << text.toStdString();
}

// A cut-short realizators.db surfaced at the next ATTACH and was reported as a damaged tovar.db:
// whoever followed the message replaced the healthy file. Each table cut short is named itself.
TEST_F(EngineTest, ATableFileCutShortIsNamedWhenTheTablesOpen) {
    {
        Transaction transaction(*engine);
        // 300 agents and 300 goods make each file larger than three pages, which the ASSERT below
        // checks before cutting.
        for (int i = 0; i < 300; ++i) {
            addAgent(QStringLiteral("Агент %1").arg(i));
            exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Товар %1\",\"2.5\",\"%1\",\"1\")").arg(i));
        }
        transaction.commit();
    }
    engine->closeTables();
    const QString tables[] = {QStringLiteral("realizators.db"), QStringLiteral("tovar.db")};
    for (const QString& name : tables) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray whole = [&] {
            QFile file(path(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_GT(whole.size(), 3 * 4096);
        // Each file is cut to two pages in turn, with the other file whole. Opening and one SELECT
        // on realizators must name the cut file itself.
        QFile::resize(path(name), 2 * 4096);
        QString text;
        try {
            engine->openTables();
            rows(QStringLiteral("SELECT * FROM realizators"));
        } catch (const EngineError& error) {
            text = error.message();
        }
        engine->closeTables();
        EXPECT_TRUE(text.contains(path(name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("поврежден"))) << text.toStdString();
        // The file is written back whole, so the next round finds only its own table cut.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole);
    }
}

TEST_F(EngineTest, ClosedHandlesLetFilesBeReplacedAndStatementsStillRun) {
    addAgent(QStringLiteral("Петров"));
    engine->closeTables();
    // With the hold released the file can be moved away and back, as the batch files do.
    ASSERT_TRUE(QFile::rename(path("tovar.db"), path("tovar.moved")));
    // With tovar.db moved away, a statement on it fails, but the engine stays usable.
    EXPECT_THROW(rows(QStringLiteral("SELECT * FROM tovar")), EngineError);
    // The file comes back under an upper-case name and is still found, both by statements before
    // reopening and after openTables.
    ASSERT_TRUE(QFile::rename(path("tovar.moved"), path("TOVAR.DB")));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators")).size(), 1);
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"1\",\"2\")"));
    engine->openTables();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar")).size(), 1);
}

// A copy of info.db under the name kassa.db is refused when the tables open. With kassa.db missing
// altogether, the open is refused too.
TEST_F(EngineTest, AFileHoldingAnotherTableIsRefused) {
    engine->closeTables();
    QFile::remove(path("kassa.db"));
    ASSERT_TRUE(QFile::copy(path("info.db"), path("kassa.db")));
    EXPECT_THROW(engine->openTables(), EngineError);
    QFile::remove(path("kassa.db"));
    EXPECT_THROW(engine->openTables(), EngineError);
}

TEST_F(EngineTest, ATransactionCommitsAllFiveFilesTogether) {
    {
        Transaction transaction(*engine);
        addAgent(QStringLiteral("Петров"));
        exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"1\",\"2\")"));
        exec(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"2\")"));
        transaction.commit();
    }
    // A fresh engine over the same folder, without openTables, reads what the transaction
    // committed in all three tables.
    engine = std::make_unique<Engine>(folder);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info")).size(), 1);
}

// The last statement carries a bad number. The throw leaves the Transaction scope before commit,
// and the four earlier changes, one per table, must leave no trace.
TEST_F(EngineTest, AnErrorInsideATransactionLeavesAllFiveFilesAsTheyWere) {
    addAgent(QStringLiteral("Петров"));
    engine->closeTables();
    const QVector<QByteArray> before = tableBytes();
    engine->openTables();
    try {
        Transaction transaction(*engine);
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"10\" WHERE r_id=\"21\""));
        exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"5\",\"10\")"));
        exec(QStringLiteral("INSERT INTO oper VALUES(\"21\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2\",\"5\",\"10\")"));
        exec(QStringLiteral("INSERT INTO kassa VALUES(\"21\",\"05.03.2004\",\"1\",\"1\")"));
        exec(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"not a number\")"));
        transaction.commit();
        FAIL() << "the bad literal was accepted";
    } catch (const EngineError&) {
    }
    // After the error, no transaction is left open.
    EXPECT_FALSE(engine->inTransaction());
    engine->closeTables();
    EXPECT_EQ(tableBytes(), before);
}

TEST_F(EngineTest, AProcessThatDiesInsideATransactionLeavesNothingOfIt) {
    addAgent(QStringLiteral("Петров"));
    engine->closeTables();
    // The child changes two tables, then ends with _exit, which runs no destructors, so the engine
    // neither commits, rolls back nor closes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine dying(folder);
        dying.begin();
        dying.execute(QStringLiteral("UPDATE realizators SET ostatok=\"10\" WHERE r_id=\"21\""));
        for (int i = 0; i < 200; ++i)
            dying.execute(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"5\",\"10\")"));
        dying.execute(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"10\")"));
        _exit(0); // no commit, no rollback, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A new engine in the parent must find the tables as before the child began: no goods, ostatok
    // still 0 and no history row.
    Engine after(folder);
    after.openTables();
    Query query(&after);
    query.setSql(QStringLiteral("SELECT * FROM tovar"));
    query.open();
    EXPECT_EQ(query.recordCount(), 0);
    query.setSql(QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"21\""));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("ostatok")).asFloat(), 0.0);
    query.setSql(QStringLiteral("SELECT * FROM info"));
    query.open();
    EXPECT_EQ(query.recordCount(), 0);
}

// After closing, no journal or WAL file is left beside the tables, and the journal mode stored in
// realizators.db is "delete".
TEST_F(EngineTest, TablesAtRestAreSingleFilesInRollbackJournalMode) {
    addAgent(QStringLiteral("Петров"));
    engine->closeTables();
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names)
        EXPECT_FALSE(name.contains(QStringLiteral("-journal")) || name.endsWith(QStringLiteral("-wal"))) << qPrintable(name);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("realizators.db").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "delete");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

// Dates and times are read from the stored text when a field is read: what another program wrote
// into a table file reads as it always did, a well-formed value as that day or time, anything else
// as no date or time at all, never as a neighbouring day.
TEST_F(EngineTest, StoredDatesAndTimesReadAsWrittenOrAsNone) {
    // The rows go in through SQLite directly, bypassing the engine's checks, with the tables
    // closed while that connection writes.
    engine->closeTables();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(QStringLiteral("oper.db")).toUtf8().constData(), &db), SQLITE_OK);
    const struct {
        const char* date;
        const char* time;
        QDate day;
        QTime at;
    } cases[] = {
        {"2004-03-05", "14:05:09", QDate(2004, 3, 5), QTime(14, 5, 9)},
        {"1999-12-31", "00:00:00", QDate(1999, 12, 31), QTime(0, 0, 0)},
        {"2004-02-30", "24:00:00", QDate(), QTime()},
        {"2004-13-01", "12:60:00", QDate(), QTime()},
        {"2004-3-5", "9:05:09", QDate(), QTime()},
        {"05.03.2004", "14-05-09", QDate(), QTime()},
        {"2004-0a-05", "1a:05:09", QDate(), QTime()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case gets r_id i + 1, and moveTo(i) below reads the rows in the order they went in.
        const QByteArray sql = QStringLiteral("INSERT INTO oper VALUES(%1,'%2','%3','Приход','Хозяин','Мыло',1,1,1)")
                                   .arg(i + 1)
                                   .arg(QLatin1String(cases[i].date), QLatin1String(cases[i].time))
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
    engine->openTables();

    Query query(engine.get());
    query.setSql(QStringLiteral("SELECT * FROM oper"));
    query.open();
    ASSERT_EQ(query.recordCount(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        query.moveTo(int(i));
        EXPECT_EQ(query.fieldByName(QStringLiteral("o_date")).asDate(), cases[i].day) << cases[i].date;
        EXPECT_EQ(query.fieldByName(QStringLiteral("o_time")).asTime(), cases[i].at) << cases[i].time;
    }
}

// A field asked for by a name the program put together reads the same field as the written name,
// also after the query was opened on another table with other fields.
TEST_F(EngineTest, FieldsFoundByComposedNamesAfterReopening) {
    const int id = addAgent(QStringLiteral("Петров"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Мыло\",\"2.5\",\"4\",\"10\")").arg(id));
    Query query(engine.get());
    query.setSql(QStringLiteral("SELECT * FROM tovar"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("t_name")).asString(), QStringLiteral("Мыло"));
    // The name is put together at run time, and it must find the same field as a written-out name.
    const QString composed = QStringLiteral("t_") + QStringLiteral("price");
    EXPECT_EQ(query.fieldByName(composed).asString(), QStringLiteral("2,5"));
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM realizators"));
    query.open();
    // Second field of both tables, under different names.
    EXPECT_EQ(query.fieldByName(QStringLiteral("r_fam")).asString(), QStringLiteral("Петров"));
    // After reopening on realizators, the earlier table's field name is no longer found.
    EXPECT_THROW(query.fieldByName(QStringLiteral("t_name")), EngineError);
}

// A query opened again on the same text, or on another after a longer result, reads the rows as they
// stand now: nothing of the earlier result (its texts, its empty fields) shows through, and a text
// refused once is refused again with the same message.
TEST_F(EngineTest, AQueryOpenedAgainReadsOnlyTheRowsAsTheyStandNow) {
    const int id = addAgent(QStringLiteral("Петров"));
    const QString goods = QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id);
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Длинное название\",\"2.5\",\"4\",\"10\")").arg(id));
    exec(QStringLiteral("INSERT INTO tovar(r_id, t_name) VALUES(\"%1\",\"Мыло\")").arg(id));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Хлеб\",\"1.5\",\"2\",\"3\")").arg(id));
    // The row inserted with only r_id and t_name shows its three Number fields as empty.
    EXPECT_EQ(rows(goods), (QStringList{QStringLiteral("%1|Длинное название|2,5|4|10").arg(id),
                                        QStringLiteral("%1|Мыло|||").arg(id), QStringLiteral("%1|Хлеб|1,5|2|3").arg(id)}));
    exec(QStringLiteral("DELETE FROM tovar WHERE t_name=\"Длинное название\""));
    exec(QStringLiteral("UPDATE tovar SET t_price=\"7\" WHERE t_name=\"Мыло\""));
    EXPECT_EQ(rows(goods), (QStringList{QStringLiteral("%1|Мыло|7||").arg(id), QStringLiteral("%1|Хлеб|1,5|2|3").arg(id)}));

    // One query object over results of other sizes and fields; an empty field only where one is.
    Query query(engine.get());
    query.setSql(goods);
    query.open();
    // On the first row, Длинное название is gone and Мыло has only its price, so the count field
    // reads empty. The next row, Хлеб, has one.
    EXPECT_FALSE(query.fieldByName(QStringLiteral("t_price")).isNull());
    EXPECT_TRUE(query.fieldByName(QStringLiteral("t_col")).isNull());
    query.next();
    EXPECT_FALSE(query.fieldByName(QStringLiteral("t_col")).isNull());
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("r_fam")).asString(), QStringLiteral("Петров"));
    // The realizators row is read as it is: no empty field is carried over from the earlier goods
    // result.
    EXPECT_FALSE(query.fieldByName(QStringLiteral("r_pasport")).isNull());
    query.close();
    // A closed query reports zero records.
    EXPECT_EQ(query.recordCount(), 0);

    // The same text after the tables were let go of and taken again.
    engine->closeTables();
    engine->openTables();
    EXPECT_EQ(rows(goods).size(), 2);

    const QString refused = QStringLiteral("SELECT * FROM tovar WHERE r_id=\"два\"");
    QString first;
    QString second;
    try {
        rows(refused);
    } catch (const EngineError& error) {
        first = error.message();
    }
    try {
        rows(refused);
    } catch (const EngineError& error) {
        second = error.message();
    }
    // The same refused text fails the same way twice, with the message saying "два" is not a
    // number.
    EXPECT_TRUE(first.contains(QStringLiteral("не является числом"))) << first.toStdString();
    EXPECT_EQ(second, first);
}

// Fields found once by name and then read by position, as loops over many rows do.
TEST_F(EngineTest, FieldsReadByPositionAsByName) {
    const int id = addAgent(QStringLiteral("Петров"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Мыло\",\"2.5\",\"4\",\"10\")").arg(id));
    Query query(engine.get());
    query.setSql(QStringLiteral("SELECT * FROM tovar"));
    query.open();
    // The name is resolved once, case-insensitively, to a position reused for reads.
    const int price = query.fieldNumber(QStringLiteral("T_PRICE"));
    EXPECT_EQ(query.field(price).asString(), query.fieldByName(QStringLiteral("t_price")).asString());
    query.next();
    // Only one goods row exists, so next() moves past the end, and the field reads empty as with
    // an empty result.
    EXPECT_TRUE(query.field(price).isNull());
    QString byNumber;
    QString byName;
    try {
        query.fieldNumber(QStringLiteral("r_fam"));
    } catch (const EngineError& error) {
        byNumber = error.message();
    }
    try {
        query.fieldByName(QStringLiteral("r_fam"));
    } catch (const EngineError& error) {
        byName = error.message();
    }
    // fieldNumber and fieldByName refuse an unknown name with the same message, naming the field
    // as it was asked for.
    EXPECT_EQ(byNumber, QStringLiteral("Поле r_fam не найдено"));
    EXPECT_EQ(byName, byNumber);
}
