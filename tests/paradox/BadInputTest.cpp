// Tables that are not the old program's ledger: another layout, a file cut short or damaged, a file
// missing, a file that is no Paradox table, a value that cannot be carried over. The user is told
// which file and what is wrong with it, and nothing in the program folder changes.
#include "paradox/ParadoxError.h"
#include "paradox/ParadoxImport.h"
#include "paradox/ParadoxSwap.h"
#include "paradox/ParadoxTable.h"
#include "tests/paradox/ParadoxFixture.h"
#include "tests/paradox/ParadoxWriter.h"

extern "C" {
#include <paradox.h>
}

#include <QFile>

#include <functional>

namespace {

using Damage = std::function<void(const QString& folder)>;

struct Case {
    const char* name;
    Damage damage;
    const char* file;
    const char* problem;
};

QVector<ParadoxWriter::Field> fieldsOf(const char* table) { return ParadoxWriter::ledgerFields(*Catalogue::find(QLatin1String(table))); }

void rewrite(const QString& folder, const char* file, const QVector<ParadoxWriter::Field>& fields,
             const QVector<ParadoxWriter::Row>& rows = {}) {
    ASSERT_TRUE(ParadoxWriter::write(folder + QLatin1String(file), fields, rows));
}

void setField(QVector<ParadoxWriter::Field>* fields, const char* name, int type, int width) {
    for (ParadoxWriter::Field& f : *fields) {
        if (f.name == name) {
            f.type = type;
            f.width = width;
        }
    }
}

void cutShort(const QString& path, qint64 bytes) {
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() - bytes));
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    file.write(bytes);
}

const Case kCases[] = {
    {"FieldMissing",
     [](const QString& f) {
         auto fields = fieldsOf("oper");
         fields.removeLast();
         rewrite(f, "oper.db", fields);
     },
     "oper.db", "нет поля T_summ"},
    {"FieldExtra",
     [](const QString& f) {
         auto fields = fieldsOf("kassa");
         fields.append({"Note", pxfAlpha, 10});
         rewrite(f, "kassa.db", fields);
     },
     "kassa.db", "лишнее поле Note"},
    {"FieldOfOtherType",
     [](const QString& f) {
         auto fields = fieldsOf("tovar");
         setField(&fields, "T_col", pxfAlpha, 10);
         rewrite(f, "tovar.db", fields);
     },
     "tovar.db", "поле T_col имеет тип Alpha(10), а должно быть Number"},
    {"AlphaOfOtherWidth",
     [](const QString& f) {
         auto fields = fieldsOf("realizators");
         setField(&fields, "R_fam", pxfAlpha, 30);
         rewrite(f, "realizators.db", fields);
     },
     "realizators.db", "поле R_fam имеет тип Alpha(30), а должно быть Alpha(20)"},
    {"FileCutShort", [](const QString& f) { cutShort(f + QStringLiteral("oper.db"), 1000); }, "oper.db", "файл обрезан"},
    // The first data block claims more records than a block holds.
    {"BlockHeaderDamaged", [](const QString& f) { overwrite(f + QStringLiteral("info.db"), 2048 + 4, QByteArray("\x00\x70", 2)); },
     "info.db", "файл поврежден"},
    // An encrypted header had the library decrypt each block for every block header it read, for ever.
    {"HeaderEncrypted", [](const QString& f) { overwrite(f + QStringLiteral("tovar.db"), 0x25, QByteArray("\x11\x22\x33\x44", 4)); },
     "tovar.db", "таблица зашифрована паролем"},
    {"FileMissing", [](const QString& f) { QFile::remove(f + QStringLiteral("kassa.db")); }, "kassa.db", "файл не найден"},
    {"NotATable",
     [](const QString& f) {
         QFile file(f + QStringLiteral("info.db"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray("Это не таблица, а письмо.\n").repeated(200));
     },
     "info.db", "не является таблицей Paradox"},
    {"TableOfThisProgram",
     [](const QString& f) {
         QFile::remove(f + QStringLiteral("realizators.db"));
         ASSERT_TRUE(QFile::copy(QStringLiteral(ZELMAR_DATA_DIR "/realizators.db"), f + QStringLiteral("realizators.db")));
     },
     "realizators.db", "не является таблицей Paradox"},
    {"ByteOutsideTheCodePage",
     [](const QString& f) {
         rewrite(f, "tovar.db", fieldsOf("tovar"), {{21.0, QByteArray("\xd5\x98"), 1.0, 1.0, 1.0}});
     },
     "tovar.db", "строка 1: в поле T_name байт 0x98"},
    {"AgentIdTwice",
     [](const QString& f) {
         rewrite(f, "realizators.db", fieldsOf("realizators"),
                 {{21, ParadoxWriter::cp1251(QStringLiteral("Петров"))}, {21, ParadoxWriter::cp1251(QStringLiteral("Сидоров"))}});
     },
     "realizators.db", "строка 2: номер реализатора повторяется"},
};

class ParadoxBadInputTest : public ParadoxTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ParadoxBadInputTest, TheUserIsToldWhichFileAndWhyAndNothingChanges) {
    paradoxInProgramFolder();
    GetParam().damage(folder);
    const QStringList before = filesUnder(folder);
    answer({true});
    EXPECT_FALSE(ParadoxImport::atStart(folder));
    const QString told = shown();
    EXPECT_TRUE(told.contains(QStringLiteral("Записи из таблиц Paradox не перенесены"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("файл ") + QLatin1String(GetParam().file))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8(GetParam().problem))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Ничего не изменено"))) << told.toStdString();
    EXPECT_EQ(filesUnder(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParadoxBadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Guards: a table whose chain of data blocks ran in a circle had the library follow it for ever while
// the start only looked at the header (found by the fuzz target of the Paradox reader).
TEST_F(ParadoxTest, AChainOfBlocksInACircleIsRefusedWithoutWaiting) {
    paradoxInProgramFolder();
    const QString path = folder + QStringLiteral("tovar.db");
    QFile table(path);
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    const QByteArray head = table.read(4);
    const int headerSize = quint8(head.at(2)) | (quint8(head.at(3)) << 8);
    // The first data block names itself as the next one.
    ASSERT_TRUE(table.seek(headerSize));
    ASSERT_EQ(table.write(QByteArray("\x01\x00", 2)), 2);
    table.close();

    EXPECT_FALSE(ParadoxTable::isParadox(path));
    try {
        ParadoxTable opened(path, QStringLiteral("tovar.db"));
        ADD_FAILURE() << "the table was opened";
    } catch (const ParadoxError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("цепочка блоков"))) << error.what();
    }
}

} // namespace
