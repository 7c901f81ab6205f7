// How the interpreter reads the text of its batch files and names files: every Windows-1251 byte as the
// code page has it, line ends of any kind, file names in Cyrillic (Russian and Ukrainian letters) in any
// letter case, names that are no valid UTF-8, and its messages letter for letter.
#include "BatchSandbox.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The interpreter decodes the batch text with a table of its own: each byte of the upper half must
// give the character Windows-1251 gives it.
TEST(CodePage, EveryByteOfTheUpperHalfIsReadAsWindows1251) {
    // Writes one echo line holding the 128 bytes 0x80 to 0xFF in order, ended by CRLF, and expects
    // standard output to be Qt's own Windows-1251 decoding of those bytes plus one LF, so any byte
    // the interpreter's table maps otherwise shows up in the comparison.
    BatchSandbox sandbox;
    QByteArray text;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        text.append(char(byte));
    sandbox.writeFile("test.bat", "echo " + text + "\r\n");
    const BatchRun run = runBatch("test.bat", sandbox.root());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    QStringDecoder decoder("windows-1251");
    // A Qt without this codec gives an invalid decoder; the test stops here instead of comparing
    // against an empty decoding.
    ASSERT_TRUE(decoder.isValid());
    // Only '\n' follows the text: the CR of the line end must be taken as part of the line end and
    // not echoed.
    EXPECT_EQ(run.out, decoder.decode(text) + u'\n');
}

TEST(CodePage, LinesEndAtCrLfLfOrALoneCrAndTheLastNeedsNoEnd) {
    BatchSandbox sandbox;
    // The four lines end with a lone CR, a CRLF, a LF and nothing at all; a wrong split would join
    // two md commands, keep a CR inside a name or drop the last line, and the listing would then
    // differ.
    sandbox.writeFile("test.bat", "md \"\xC0\"\rmd \"\xC1\"\r\nmd \"\xC2\"\nmd \"\xC3\"");
    const BatchRun run = runBatch("test.bat", sandbox.root());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.err, QString());
    // Exactly the batch file and four folders, each named by one letter; any extra or merged entry
    // fails the comparison.
    EXPECT_EQ(sandbox.entries(""), (QStringList{"test.bat", "А", "Б", "В", "Г"}));
}

// One row of the Cyrillic table: files to lay down, one batch line, and the paths that must exist
// (present) or must not exist (absent) after it ran; name also names the generated test.
struct NameCase {
    const char* name;
    QStringList files; // laid down, content "x"
    QString line;
    QStringList present;
    QStringList absent;
};

// GoogleTest prints a parameter through this overload in its failure messages, so a failing row is
// shown by its name rather than as a dump of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class CyrillicNames : public ::testing::TestWithParam<NameCase> {};

// Each row must run cleanly (exit 0, nothing on standard error); the row's outcome is judged only
// by which paths exist afterwards.
TEST_P(CyrillicNames, AreFoundInAnyLetterCase) {
    const NameCase& c = GetParam();
    BatchSandbox sandbox;
    for (const QString& file : c.files)
        sandbox.writeFile(file, "x");
    sandbox.writeBatch("test.bat", {c.line});
    const BatchRun run = runBatch("test.bat", sandbox.root());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    for (const QString& path : c.present)
        EXPECT_TRUE(sandbox.exists(path)) << "missing: " << path.toStdString();
    for (const QString& path : c.absent)
        EXPECT_FALSE(sandbox.exists(path)) << "still there: " << path.toStdString();
}

// "?" stands for one letter, so "жж.db" survives; "КАС*.DB" spares "касса.txt" for its extension
// and "Склад.db" for its start; the last row lists "копии" as absent, so the copy has to go into
// the existing "Копии" rather than make a second folder spelled as typed.
const NameCase nameCases[] = {
    {"RussianUpperFindsLower",
     {QStringLiteral("ёжик.db")},
     QStringLiteral("del \"ЁЖИК.DB\""),
     {},
     {QStringLiteral("ёжик.db")}},
    {"UkrainianLettersFoldAlike",
     {QStringLiteral("Їжак і ґава є.db")},
     QStringLiteral("del \"їЖАК І Ґава Є.DB\""),
     {},
     {QStringLiteral("Їжак і ґава є.db")}},
    {"WildcardMatchesCyrillicInOtherCase",
     {QStringLiteral("Касса.db"), QStringLiteral("касса.txt"), QStringLiteral("Склад.db")},
     QStringLiteral("del \"КАС*.DB\""),
     {QStringLiteral("касса.txt"), QStringLiteral("Склад.db")},
     {QStringLiteral("Касса.db")}},
    {"QuestionMarkIsOneCyrillicLetter",
     {QStringLiteral("ж.db"), QStringLiteral("жж.db")},
     QStringLiteral("del \"?.db\""),
     {QStringLiteral("жж.db")},
     {QStringLiteral("ж.db")}},
    {"FolderInOtherCaseIsUsedAsItIsOnDisk",
     {QStringLiteral("Копии/старое.db"), QStringLiteral("новое.db")},
     QStringLiteral("copy \"НОВОЕ.DB\" \"копии\\\""),
     {QStringLiteral("Копии/новое.db"), QStringLiteral("Копии/старое.db")},
     {QStringLiteral("копии")}},
};

// GoogleTest allows only letters, digits and underscores in generated names and wants them unique,
// so each row's ASCII name is used as it stands.
INSTANTIATE_TEST_SUITE_P(Table, CyrillicNames, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

// The uppercase target must find the label written as ":Конец": the md between them must not run,
// and "after" proves execution went on past the label.
TEST(CyrillicLabels, GotoFindsALabelWrittenInOtherCase) {
    BatchSandbox sandbox;
    sandbox.writeBatch("test.bat", {QStringLiteral("goto КОНЕЦ"), QStringLiteral("md \"skipped\""),
                                    QStringLiteral(":Конец"), QStringLiteral("md \"after\"")});
    const BatchRun run = runBatch("test.bat", sandbox.root());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.err, QString());
    EXPECT_FALSE(sandbox.exists("skipped"));
    EXPECT_TRUE(sandbox.exists("after"));
}

// A table file whose name is in another encoding than UTF-8 must still be copied by "*.db", under its
// own bytes, and not be reported as missing.
TEST(ForeignNames, ANameThatIsNoValidUtf8IsCopiedAsItIs) {
    BatchSandbox sandbox;
    const QByteArray name("\xCA\xE0\xF1\xF1\xE0.db"); // "Касса.db" in Windows-1251 bytes
    // The root is turned into local 8-bit bytes so the foreign name can be appended byte for byte;
    // a QString path would need the name decoded first.
    const QByteArray root = QFile::encodeName(sandbox.root());
    // QFile cannot name such a file; the C library can.
    std::FILE* raw = std::fopen((root + '/' + name).constData(), "wb");
    ASSERT_NE(raw, nullptr);
    std::fputs("table", raw);
    std::fclose(raw);
    sandbox.makeFolder("copies");
    sandbox.writeBatch("test.bat", {"copy \"*.db\" \"copies\\*.db\""});
    const BatchRun run = runBatch("test.bat", sandbox.root());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    // The copy is looked for under the same raw bytes in "copies"; if the interpreter had
    // re-encoded the name, fopen returns null here.
    std::FILE* copy = std::fopen((root + "/copies/" + name).constData(), "rb");
    ASSERT_NE(copy, nullptr);
    char buffer[16] = {};
    // The zero-filled 16-byte buffer leaves a terminator after a five-byte read, so
    // QByteArray(buffer) sees exactly what was read; a longer file would read more than five bytes
    // and fail here.
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, copy), 5u);
    std::fclose(copy);
    EXPECT_EQ(QByteArray(buffer), QByteArray("table"));
}

// One row of the message table: the batch lines and the whole standard error they must produce.
struct MessageCase {
    const char* name;
    QStringList lines;
    QString expected; // standard error; %ROOT% stands for the working folder
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class Messages : public ::testing::TestWithParam<MessageCase> {};

// Every row runs with "kassa.db" and the folder "backup" present, so "del \"BACKUP\"" meets a
// folder; ZELMAR_CMD_LOOP_LIMIT_MS set to 50 stops the goto loop quickly, and its message gives
// that limit as 0.05 s.
TEST_P(Messages, AreWrittenLetterForLetter) {
    const MessageCase& c = GetParam();
    BatchSandbox sandbox;
    sandbox.writeFile("kassa.db", "x");
    sandbox.makeFolder("backup");
    sandbox.writeBatch("test.bat", c.lines);
    QProcessEnvironment environment;
    environment.insert("ZELMAR_CMD_LOOP_LIMIT_MS", "50");
    const BatchRun run = runBatch("test.bat", sandbox.root(), environment);
    ASSERT_TRUE(run.finished);
    QString expected = c.expected;
    // Messages name absolute paths, so the placeholder is replaced by this sandbox's root before
    // comparing.
    expected.replace(QStringLiteral("%ROOT%"), sandbox.root());
    EXPECT_EQ(run.err, expected);
}

const MessageCase messageCases[] = {
    {"FileNotFound",
     {"del \"nothing.db\""},
     QStringLiteral("cmd.exe: test.bat, строка 1: del: файл не найден: %ROOT%/nothing.db\n")},
    {"WrongNumberOfPaths",
     {"rem", "copy \"kassa.db\""},
     QStringLiteral(
         "cmd.exe: test.bat, строка 2: команда copy ожидает два пути (найдено: 1) — строка пропущена\n")},
    {"StrayQuote",
     {"md \"a"},
     QStringLiteral("cmd.exe: test.bat, строка 1: непарная кавычка в строке — строка пропущена\n")},
    {"UnsupportedCommand",
     {"SET x=1"},
     QStringLiteral("cmd.exe: test.bat, строка 1: команда не поддерживается: SET — строка пропущена\n")},
    {"MissingLabelInLowerCase",
     {"goto Ёлка"},
     QStringLiteral("cmd.exe: test.bat, строка 1: метка не найдена: ёлка\n")},
    {"FolderIsNoFile",
     {"del \"BACKUP\""},
     QStringLiteral("cmd.exe: test.bat, строка 1: del: %ROOT%/backup — папка; del удаляет только файлы\n")},
    {"LoopLimitInSeconds",
     {":try", "goto try"},
     QStringLiteral(
         "cmd.exe: test.bat, строка 2: цикл goto try повторяется дольше 0.05 с; пакетный файл прерван\n")},
};

// As for the name table: the row's ASCII name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Table, Messages, ::testing::ValuesIn(messageCases),
                         [](const ::testing::TestParamInfo<MessageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
