// At start: Paradox tables in the program folder are recognised by their header, the program asks
// once under "Зелмар", carries all five over and keeps the originals in backup/paradox-<date>, then
// shows the counts and opens on the carried-over ledger. On No it ends and changes nothing.
#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Catalogue.h"
#include "store/Ledger.h"
#include "tests/paradox/ParadoxFixture.h"
#include "tests/paradox/ParadoxSample.h"
#include "widgets/PaintedComboBox.h"

#include <QDate>
#include <QFile>

namespace {

using ParadoxStartTest = ParadoxTest;

QStringList agentList() {
    QStringList names;
    for (int i = 0; i < Form1->ComboBox1->count(); ++i)
        names << Form1->ComboBox1->itemText(i);
    return names;
}

TEST_F(ParadoxStartTest, YesCarriesTheLedgerOverAndKeepsTheOriginals) {
    paradoxInProgramFolder();
    QMap<QString, QByteArray> originals;
    for (const TableDef& def : Catalogue::tables())
        originals.insert(def.fileName, readFile(def.fileName));
    answer({true});
    ASSERT_TRUE(start()) << shown().toStdString();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Question);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Зелмар"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Paradox")));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("реализаторов — 3, строк товара — 4, записей журнала операций — 4, "
                                                      "записей кассы — 2, дней истории общего товара — 2")))
        << boxes[1].text.toStdString();
    const QString kept = QStringLiteral("backup/paradox-") + RegionalSettings::formatDate(QDate::currentDate());
    EXPECT_TRUE(boxes[1].text.contains(kept));
    for (const TableDef& def : Catalogue::tables()) {
        EXPECT_EQ(readFile(kept + QLatin1Char('/') + def.fileName), originals.value(def.fileName)) << def.fileName.toStdString();
        EXPECT_EQ(ParadoxSample::rowsOf(path(def.fileName), def.name), ParadoxSample::expected(def.name));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/paradox.new"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/paradox.old"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/paradox.step"))));
    EXPECT_EQ(agentList(), (QStringList{QStringLiteral("Ёлкина Алёна Сергеевна"), QStringLiteral("Петров Иван Петрович"),
                                        QStringLiteral("Щербакова-Ильинская Юлия ")}));

    // The next start finds the program's own tables and asks nothing.
    Forms::destroy();
    Ledger::close();
    boxes.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.empty()) << shown().toStdString();
}

TEST_F(ParadoxStartTest, NoEndsTheProgramAndChangesNothing) {
    paradoxInProgramFolder();
    const QStringList before = filesUnder(folder);
    answer({false});
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Зелмар"));
    EXPECT_EQ(filesUnder(folder), before);
    EXPECT_EQ(Form1, nullptr);
}

// A Paradox table under an upper-case name, the others the program's own: still the old set, and the
// file that is not a Paradox table is named.
TEST_F(ParadoxStartTest, AMixedSetIsRefusedNamingTheFile) {
    paradoxInProgramFolder();
    for (const char* name : {"tovar.db", "oper.db", "kassa.db", "info.db"}) {
        QFile::remove(path(QLatin1String(name)));
        QFile::copy(QStringLiteral(ZELMAR_DATA_DIR "/") + QLatin1String(name), path(QLatin1String(name)));
    }
    QFile::rename(path(QStringLiteral("realizators.db")), path(QStringLiteral("REALIZATORS.DB")));
    const QStringList before = filesUnder(folder);
    answer({true});
    EXPECT_FALSE(start());
    EXPECT_TRUE(shown().contains(QStringLiteral("файл tovar.db: не является таблицей Paradox"))) << shown().toStdString();
    EXPECT_EQ(filesUnder(folder), before);
}

} // namespace
