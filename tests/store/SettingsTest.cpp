// Tests of the settings file access and the password digest, through the file seam:
// each test writes Zelmar.ini byte for byte into a temporary program folder and checks the bytes after
// a write. Message boxes are answered by a recording responder.
#include "store/Settings.h"
#include "platform/Messages.h"
#include "platform/ProgramEnd.h"
#include "store/ProgramState.h"
#include "tests/support/SmallDisk.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

// Readable failure output: texts as UTF-8, byte strings with their bytes escaped.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// When an expectation on a QByteArray fails, Googletest prints it through this overload. Printable
// ASCII other than the backslash is written as it is, and every other byte becomes a
// four-character escape. A CR prints as \x0D, a Windows-1251 byte 0xC4 as \xC4 and a backslash as
// \x5C, so one escape can never be read as two different bytes.
static void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (const char c : bytes) {
        // Going through unsigned char keeps bytes from 0x80 up from turning negative, which would
        // break both the range test and the nibble indexing below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            *os << c;
        else
            *os << "\\x"
                << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 0x0F];
    }
    *os << '"';
}

namespace {

// These are the exact texts ReadSetting must put in its one information box, and the tests compare
// them whole.
const QString notFoundMessage = QStringLiteral("Файл с настройками не найден!!! Переустановите программу.");
const QString damagedMessage = QStringLiteral("Файл с настройками поврежден!!! Переустановите программу.");

// The default file as the installer writes it; 3B9D5BE65EA094B293363331F7AAF8D is MD5 of "4820615973"
// written the digest's way (its byte 0x0B gives "B").
const QByteArray defaultFile = "[Color]\r\n"
                               "Cl1=16777215\r\n"
                               "Cl2=15724527\r\n"
                               "Cl3=8421376\r\n"
                               "Cl4=16777215\r\n"
                               "Cl5=0\r\n"
                               "Cl6=12632256\r\n"
                               "\r\n"
                               "[Money]\r\n"
                               "Labor Rate=\r\n"
                               "Percent=\r\n"
                               "\r\n"
                               "[Security]\r\n"
                               "Pwd=3BDB2B86CFBFB718F1B2FA80D60B8DB\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Bc=30\r\n";

// The digest's text of 16 bytes, written here without the code under test: a byte below 0x10 is one digit.
QString expectedDigestText(const QByteArray& digest) {
    // This builds the expected digest text independently of PasswordDigest, so the two can be
    // checked against each other.
    const char* const digits = "0123456789ABCDEF";
    QString text;
    for (const char c : digest) {
        const auto byte = static_cast<unsigned char>(c);
        // The high nibble is written only when it is not zero. Byte 0x0B gives "B" and 0xAB gives
        // "AB", so a 16-byte digest gives between 16 and 32 characters.
        if (byte >= 0x10)
            text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 0x0F]);
    }
    return text;
}

// This returns the raw 16 bytes, which expectedDigestText then renders.
QByteArray md5(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Each test gets a new temporary program folder, and the process-wide State() is pointed at it for
// that test only. Message boxes are recorded in `boxes`, in the order they are raised, instead of
// being shown. Tests count and inspect them there.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary folder could not be created, the test stops here, before State() is
        // touched.
        ASSERT_TRUE(folder.isValid());
        // State() is shared by every test in the binary, including the procedure tests, so its
        // folder is saved here and put back in TearDown.
        savedProgramFolder = State().programFolder;
        // With the trailing slash, a path is the folder followed directly by the file name.
        // WriteIntoAMissingFolderIsRefused builds its expected path the same way.
        State().programFolder = folder.path() + QLatin1Char('/');
        Messages::setResponder([this](const Messages::Box& box) {
            boxes.push_back(box);
            return true;
        });
    }

    void TearDown() override {
        // The responder captures `this`, so it is removed before the fixture goes away.
        Messages::clearResponder();
        State().programFolder = savedProgramFolder;
    }

    // The name may contain subfolders, as in "disk/Zelmar.ini" or "Zelmar.ini/inside".
    QString pathOf(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }

    void writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("Zelmar.ini")) {
        // WriteOnly truncates an existing file, so a second write replaces the contents
        // completely.
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A failed ASSERT here marks the test as failed but leaves only this helper; the calling
        // test goes on.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing or unreadable file reads as "<no file>". A comparison against expected bytes then
    // fails visibly, even when the expected bytes are empty.
    QByteArray readFile(const QString& name = QStringLiteral("Zelmar.ini")) const {
        QFile file(pathOf(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<no file>");
        return file.readAll();
    }

    // Runs a read that must end the program; returns the exit code, or -1 when it returned instead.
    int readEndingProgram(const QString& section, const QString& key) {
        // ReadSetting ends the program by throwing ProgramEnd, which carries the exit code. That
        // lets the test catch it and carry on.
        try {
            ReadSetting(section, key);
        } catch (const ProgramEnd& end) {
            return end.exitCode();
        }
        // -1 means the read returned normally. The tests expect 1.
        return -1;
    }

    // The system's reason for a refusal, as the platform words it.
    static QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }
    // A refusal names the file on its first line and gives the system's reason on the next.
    static bool namesFileAndReason(const QString& message, const QString& file, int code) {
        // The first line must match exactly. The rest only has to contain the system's reason, so
        // wording around it is allowed. For ENOENT the message is expected to be "Unable to write
        // to <path>", then a line containing the text of strerror(ENOENT).
        return message.section(QLatin1Char('\n'), 0, 0) == "Unable to write to " + file &&
               message.section(QLatin1Char('\n'), 1).contains(reason(code));
    }

    // The message of a write that must be refused, or "<written>" when it went through.
    QString refusedWriteMessage(const QString& section, const QString& key, const QString& value) {
        // Only SettingsWriteError is caught here. Any other exception escapes and fails the test.
        try {
            WriteSetting(section, key, value);
        } catch (const SettingsWriteError& error) {
            return QString::fromUtf8(error.what());
        }
        // "<written>" lacks the "Unable to write to " prefix, so namesFileAndReason rejects it.
        return QStringLiteral("<written>");
    }

    // The folder and everything in it is removed when the fixture is destroyed.
    QTemporaryDir folder;
    QString savedProgramFolder;
    std::vector<Messages::Box> boxes;
};

// ---- ReadSetting: values found --------------------------------------------------------------------

struct ReadCase {
    // This name becomes the test's suffix, through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString expected;
};

// The test's own name is printed for this parameter instead of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Each parameter runs on the full fixture, so it gets its own folder and recorder.
class ReadSettingTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettingTest, ReturnsTheValueWithoutAMessage) {
    writeFile(GetParam().file);
    EXPECT_EQ(ReadSetting(GetParam().section, GetParam().key), GetParam().expected);
    // A value that is found raises no message box at all.
    EXPECT_TRUE(boxes.empty());
}

// "[Деньги]", "Ставка=Семь с половиной" in Windows-1251.
const QByteArray cyrillicFile =
    "[\xC4\xE5\xED\xFC\xE3\xE8]\r\n"
    "\xD1\xF2\xE0\xE2\xEA\xE0=\xD1\xE5\xEC\xFC \xF1 \xEF\xEE\xEB\xEE\xE2\xE8\xED\xEE\xE9\r\n";

// This file puts the parser's edge cases in one place: a comment line containing '=', blanks
// around the brackets and the key, a second '=' inside a value, quotes, a lower-case "error", a
// duplicated key, LF-only lines and a final line with no line end.
const QByteArray oddFile = "; a comment line=not a key\r\n"
                           "  [ Spaced ]  \r\n"
                           "  Key  =  a b  \r\n"
                           "Equals=a=b\r\n"
                           "Quoted=\"q\"\r\n"
                           "Lower=error\r\n"
                           "Duplicate=first\r\n"
                           "Duplicate=second\r\n"
                           "[Unix]\n"
                           "Lf=only\n"
                           "Last=unterminated";

// "ErrorInOtherCaseIsAValue" sits against "ValueLiterallyError" among the damaged cases below.
// Only the exact spelling "Error" is treated as damage. Here "Spaced" reads the section named with
// blanks, and "FirstOfTwoKeys" expects the first of the duplicate keys to win.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadSettingTest,
    ::testing::Values(ReadCase{"EmptyValueReadsEmpty", defaultFile, "Money", "Labor Rate", ""},
                      ReadCase{"KeyInOtherCase", defaultFile, "Color", "cl1", "16777215"},
                      ReadCase{"SectionInOtherCase", defaultFile, "COLOR", "cl3", "8421376"},
                      ReadCase{"SectionAndKeyInOtherCase", defaultFile, "other", "BC", "30"},
                      ReadCase{"Digest", defaultFile, "Security", "Pwd", "3BDB2B86CFBFB718F1B2FA80D60B8DB"},
                      ReadCase{"CyrillicSectionKeyAndValue", cyrillicFile, "деньги", "СТАВКА",
                               "Семь с половиной"},
                      ReadCase{"BlanksAroundSectionKeyAndValue", oddFile, "spaced", "key", "a b"},
                      ReadCase{"ValueAfterFirstEquals", oddFile, "Spaced", "Equals", "a=b"},
                      ReadCase{"QuotesKept", oddFile, "Spaced", "Quoted", "\"q\""},
                      ReadCase{"ErrorInOtherCaseIsAValue", oddFile, "Spaced", "Lower", "error"},
                      ReadCase{"FirstOfTwoKeys", oddFile, "Spaced", "Duplicate", "first"},
                      ReadCase{"LfOnlyLine", oddFile, "Unix", "Lf", "only"},
                      ReadCase{"UnterminatedLastLine", oddFile, "Unix", "Last", "unterminated"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FileNameInOtherCaseIsFound) {
    // The file is found under a name that differs only in letter case.
    writeFile(defaultFile, QStringLiteral("zelmar.INI"));
    EXPECT_EQ(ReadSetting("Other", "bc"), "30");
}

// Saved by Windows Notepad, the file begins with a UTF-8 byte-order mark: the start read "[Color]"
// as no section, said "Файл с настройками поврежден!!! Переустановите программу." and ended.
TEST_F(SettingsTest, AFileWithAByteOrderMarkIsReadAndWrittenBackWithoutIt) {
    // The three bytes are the UTF-8 byte-order mark.
    writeFile("\xEF\xBB\xBF" + defaultFile);
    // The mark stands before the first section's name.
    EXPECT_EQ(ReadSetting("Color", "cl1"), "16777215");
    EXPECT_EQ(ReadSetting("Security", "Pwd"), "3BDB2B86CFBFB718F1B2FA80D60B8DB");
    EXPECT_EQ(ReadSetting("Other", "bc"), "30");
    WriteSetting("Other", "bc", "12");
    // Writing back drops the mark: the result is defaultFile with only the changed value, and no
    // mark in front.
    EXPECT_EQ(readFile(), QByteArray(defaultFile).replace("Bc=30", "Bc=12"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsTest, EveryReadSeesTheFileAsItIsNow) {
    writeFile(defaultFile);
    EXPECT_EQ(ReadSetting("Other", "bc"), "30");
    // The value is changed on disk between the two reads, and the second read must return the new
    // value.
    writeFile(QByteArray(defaultFile).replace("Bc=30", "Bc=7"));
    EXPECT_EQ(ReadSetting("Other", "bc"), "7");
}

// ---- ReadSetting: the program ends ----------------------------------------------------------------

TEST_F(SettingsTest, MissingFileShowsNotFoundAndEndsTheProgram) {
    // The read must end with exit code 1 after exactly one information box.
    EXPECT_EQ(readEndingProgram("Other", "bc"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Information);
    EXPECT_EQ(boxes[0].text, notFoundMessage);
}

TEST_F(SettingsTest, FileDeletedBetweenReadsShowsNotFound) {
    writeFile(defaultFile);
    // This first read succeeds, so it shows no box; exactly one box is expected after the file is
    // removed.
    EXPECT_EQ(ReadSetting("Money", "Percent"), "");
    ASSERT_TRUE(QFile::remove(pathOf("Zelmar.ini")));
    EXPECT_EQ(readEndingProgram("Money", "Percent"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notFoundMessage);
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileShowsNotFound) {
    // A folder with the file's name counts as "not found", not as "damaged".
    ASSERT_TRUE(QDir(folder.path()).mkdir("Zelmar.ini"));
    EXPECT_EQ(readEndingProgram("Other", "bc"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notFoundMessage);
}

struct DamagedCase {
    const char* name;
    QByteArray file;
    QString section;
    QString key;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSettingTest : public SettingsTest, public ::testing::WithParamInterface<DamagedCase> {};

// Each of the cases below must produce the damaged box, not the not-found box, and end with code
// 1.
TEST_P(DamagedSettingTest, ShowsDamagedAndEndsTheProgram) {
    writeFile(GetParam().file);
    EXPECT_EQ(readEndingProgram(GetParam().section, GetParam().key), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Information);
    EXPECT_EQ(boxes[0].text, damagedMessage);
}

// These cases cover a missing key, a missing section, a key that exists only in another section,
// the value "Error" (also when surrounded by blanks), an empty file and a key that is commented
// out.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSettingTest,
    ::testing::Values(DamagedCase{"MissingKey", defaultFile, "Money", "Salary"},
                      DamagedCase{"MissingOther", QByteArray(defaultFile).replace("[Other]\r\nBc=30\r\n", ""),
                                  "Other", "bc"},
                      DamagedCase{"KeyOfAnotherSection", defaultFile, "Other", "Pwd"},
                      DamagedCase{"ValueLiterallyError", QByteArray(defaultFile).replace("Bc=30", "Bc=Error"),
                                  "Other", "bc"},
                      DamagedCase{"ValueErrorWithBlanks",
                                  QByteArray(defaultFile).replace("Bc=30", "Bc= Error "), "Other", "bc"},
                      DamagedCase{"EmptyFile", QByteArray(), "Other", "bc"},
                      DamagedCase{"CommentedKey", "[Other]\r\n;Bc=30\r\n", "Other", "bc"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// ---- WriteSetting ---------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    QByteArray before; // empty: no file
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteSettingTest : public SettingsTest, public ::testing::WithParamInterface<WriteCase> {};

// When `before` is empty no file is written first, so CreatesAMissingFile starts from nothing.
TEST_P(WriteSettingTest, ChangesOnlyWhatItWrites) {
    if (!GetParam().before.isEmpty())
        writeFile(GetParam().before);
    WriteSetting(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(readFile(), GetParam().after);
    // A successful write shows no message box.
    EXPECT_TRUE(boxes.empty());
}

// The lines end in LF only, and the last line has no line end at all.
const QByteArray unixFile = "[A]\n"
                            "x=1\n"
                            "\n"
                            "[B]\n"
                            "y=2";

// The expected results pin down the writer's behaviour. Text before '=' is kept exactly as written
// and only the value is replaced, without blanks around it. A new key goes after the section's
// last key, ahead of the blank line. A new section goes at the end. Lines the writer adds end in
// CRLF, while existing LF-only lines keep LF. The unterminated last line gains a CRLF. Lines the
// write does not touch come back byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteSettingTest,
    ::testing::Values(
        WriteCase{"ReplacesAValue", defaultFile, "money", "labor rate", "7,5",
                  QByteArray(defaultFile).replace("Labor Rate=\r\n", "Labor Rate=7,5\r\n")},
        WriteCase{"ReplacesInTheFirstSectionOnly", defaultFile, "Color", "Cl4", "0",
                  QByteArray(defaultFile).replace("Cl4=16777215", "Cl4=0")},
        WriteCase{"KeepsKeySpellingAndSpacing", "[S]\r\n  Key  = old \r\n", "s", "KEY", "new",
                  "[S]\r\n  Key  =new\r\n"},
        WriteCase{"AddsAKeyAtTheEndOfTheSection", defaultFile, "MONEY", "Extra", "1",
                  QByteArray(defaultFile).replace("Percent=\r\n", "Percent=\r\nExtra=1\r\n")},
        WriteCase{"AddsAKeyToTheLastSection", defaultFile, "Other", "New", "x", defaultFile + "New=x\r\n"},
        WriteCase{"AddsASectionAtTheEndOfTheFile", defaultFile, "Extra", "Key", "v",
                  defaultFile + "[Extra]\r\nKey=v\r\n"},
        WriteCase{"CreatesAMissingFile", QByteArray(), "Other", "Bc", "12", "[Other]\r\nBc=12\r\n"},
        WriteCase{"CyrillicValueInWindows1251", defaultFile, "Money", "Labor Rate", "Семь",
                  QByteArray(defaultFile).replace("Labor Rate=\r\n", "Labor Rate=\xD1\xE5\xEC\xFC\r\n")},
        WriteCase{"CharacterOutsideTheCodePageBecomesQuestionMark", defaultFile, "Money", "Percent", "é€",
                  QByteArray(defaultFile).replace("Percent=\r\n", "Percent=?\x88\r\n")},
        WriteCase{"LfOnlyLinesKeptNewLinesCrLf", unixFile, "A", "z", "3", "[A]\nx=1\nz=3\r\n\n[B]\ny=2\r\n"},
        WriteCase{"LfOnlyLineReplacedKeepsLf", unixFile, "a", "X", "9", "[A]\nx=9\n\n[B]\ny=2\r\n"},
        WriteCase{"KeepsBytesOutsideTheCodePage", "[S]\r\n;\x98\x01\r\nk=1\r\n", "S", "k", "2",
                  "[S]\r\n;\x98\x01\r\nk=2\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, CyrillicValueRoundTrips) {
    // The value includes Ё, ё and №, and must read back unchanged. On disk it must appear as
    // single Windows-1251 bytes.
    writeFile(defaultFile);
    const QString value = QStringLiteral("Ёжик в тумане, ёлка №1");
    WriteSetting("Money", "Labor Rate", value);
    EXPECT_EQ(ReadSetting("Money", "Labor Rate"), value);
    EXPECT_TRUE(
        readFile().contains("Labor Rate=\xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5, \xB8\xEB\xEA\xE0 \xB9"
                            "1\r\n"));
}

TEST_F(SettingsTest, WriteGoesToTheFileInOtherLetterCase) {
    // The write must find the existing file whatever its letter case, and must not create a second
    // file next to it.
    writeFile(defaultFile, QStringLiteral("ZELMAR.ini"));
    WriteSetting("Other", "Bc", "5");
    EXPECT_EQ(readFile(QStringLiteral("ZELMAR.ini")), QByteArray(defaultFile).replace("Bc=30", "Bc=5"));
    EXPECT_FALSE(QFile::exists(pathOf("Zelmar.ini")));
}

TEST_F(SettingsTest, WrittenValueIsReadBack) {
    writeFile(defaultFile);
    WriteSetting("Security", "Pwd", PasswordDigest("secret"));
    // The section and key are read back in a different letter case from the one they were written
    // in.
    EXPECT_EQ(ReadSetting("security", "pwd"), PasswordDigest("secret"));
}

TEST_F(SettingsTest, WriteIntoAMissingFolderIsRefused) {
    // This folder is never created. The write must neither create it nor succeed.
    const QString missing = folder.path() + QStringLiteral("/нет такой папки/");
    State().programFolder = missing;
    const QString message = refusedWriteMessage("Other", "Bc", "5");
    EXPECT_TRUE(namesFileAndReason(message, missing + "Zelmar.ini", ENOENT)) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SettingsTest, WriteOverAFolderInPlaceOfTheFileIsRefused) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("Zelmar.ini"));
    // The folder gets one file so that the test can show its contents survive the refused write.
    writeFile("keep", QStringLiteral("Zelmar.ini/inside"));
    const QString message = refusedWriteMessage("Other", "Bc", "5");
    EXPECT_TRUE(namesFileAndReason(message, pathOf("Zelmar.ini"), EISDIR)) << message.toStdString();
    EXPECT_TRUE(QFileInfo(pathOf("Zelmar.ini")).isDir());
    EXPECT_EQ(readFile(QStringLiteral("Zelmar.ini/inside")), "keep");
    // After the refusal the folder still holds exactly that one entry, so no temporary file was
    // left inside it.
    EXPECT_EQ(QDir(pathOf("Zelmar.ini")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"inside"});
}

// A full disk: the write fails at its first byte, and the settings file must stay whole. (A save file
// whose buffered flush failed used to be renamed over the old file anyway, empty, and the write
// reported success.)
TEST_F(SettingsTest, WriteOnAFullDiskIsRefusedAndKeepsTheOldFile) {
    // When no small disk can be mounted here, the test is skipped and the reason given.
    SmallDisk disk(pathOf("disk"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    State().programFolder = pathOf("disk/");
    writeFile(defaultFile, QStringLiteral("disk/Zelmar.ini"));
    // After fill(), the next write runs out of space.
    disk.fill();
    const QString message = refusedWriteMessage("Security", "Pwd", PasswordDigest("secret"));
    EXPECT_TRUE(namesFileAndReason(message, pathOf("disk/Zelmar.ini"), ENOSPC)) << message.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("disk/Zelmar.ini")), defaultFile);
    // Hidden entries are listed too, so a temporary dot-file left by the refused write would show
    // up. The expected order follows QDir's default sort, by name with letter case ignored.
    EXPECT_EQ(QDir(pathOf("disk")).entryList(QDir::Files | QDir::Hidden), QStringList({"filler.bin", "Zelmar.ini"}));
}

// Several keys of one window go in one replacement of the file: all of them or none.
TEST_F(SettingsTest, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    writeFile(defaultFile);
    // Both keys change in a single call, and every other byte of the file stays the same.
    WriteSettings("Money", {{"Labor Rate", "7,5"}, {"Percent", "5"}});
    EXPECT_EQ(readFile(), QByteArray(defaultFile).replace("Labor Rate=", "Labor Rate=7,5").replace("Percent=", "Percent=5"));

    SmallDisk disk(pathOf("disk"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    State().programFolder = pathOf("disk/");
    writeFile(defaultFile, QStringLiteral("disk/Zelmar.ini"));
    disk.fill();
    // With the disk full, neither key reaches the file; the unchanged file proves that the first
    // key was not written alone.
    EXPECT_THROW(WriteSettings("Money", {{"Labor Rate", "8"}, {"Percent", "6"}}), SettingsWriteError);
    EXPECT_EQ(readFile(QStringLiteral("disk/Zelmar.ini")), defaultFile);
}

// Permission bits do not stop root, and CI runs as root: there the write runs in a child process
// that has given up root for the unprivileged user nobody, in a folder everyone may write to, so
// that only the file's own read-only bits can refuse it.
TEST_F(SettingsTest, WriteToAReadOnlyFileIsRefusedAndLeavesItUnchanged) {
    writeFile(defaultFile);
    const QString file = pathOf("Zelmar.ini");
    // The file becomes read-only for everyone. The folder is left as it was.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    if (geteuid() != 0) {
        // As a normal user, the permission bits alone are enough to cause EACCES.
        EXPECT_TRUE(namesFileAndReason(refusedWriteMessage("Other", "Bc", "5"), file, EACCES));
    } else {
        // The flags 0x7777 set read, write and execute for owner, user, group and others on the
        // folder.
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed before the user, because once root is given up setgid is no
            // longer permitted.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            // The folder must be open to this user; otherwise a refusal would prove nothing.
            if (access(QFile::encodeName(folder.path()).constData(), W_OK | X_OK) != 0 ||
                access(QFile::encodeName(file).constData(), R_OK) != 0)
                _exit(2);
            // _exit skips the exit handlers the child copied from this process. Googletest results
            // recorded in the child are not reported, so its verdict travels only through the exit
            // code.
            _exit(namesFileAndReason(refusedWriteMessage("Other", "Bc", "5"), file, EACCES) ? 0 : 1);
        }
        int status = 0;
        // Waiting on the child reaps it. WIFEXITED rules out a child that ended on a signal.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write went through or gave another message; 2: the test "
                                             "folder is closed to the user nobody; 3: root could not be given up";
    }
    // On both paths the read-only file must still be byte for byte the default.
    EXPECT_EQ(readFile(), defaultFile);
}

TEST_F(SettingsTest, RefusedWriteLeavesNoTemporaryFile) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("Zelmar.ini"));
    // Only the file-system side effects matter here, so the message is ignored.
    refusedWriteMessage("Other", "Bc", "5");
    // Hidden entries are included, so any leftover temporary dot-file would fail the comparison.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{"Zelmar.ini"});
}

// ---- PasswordDigest -------------------------------------------------------------------------------

TEST(PasswordDigestTest, EmptyPasswordIsTheDigestOfTheSalt) {
    // The empty password gives the digest of the salt alone.
    EXPECT_EQ(PasswordDigest(""), expectedDigestText(md5("4820615973")));
    // The literal ties the digest to the Pwd value written in defaultFile.
    EXPECT_EQ(PasswordDigest(""), "3BDB2B86CFBFB718F1B2FA80D60B8DB");
}

TEST(PasswordDigestTest, IsTheMd5OfTheWindows1251BytesWithTheSalt) {
    // The password's bytes come first and the salt is appended after them.
    EXPECT_EQ(PasswordDigest("secret"), expectedDigestText(md5("secret4820615973")));
    // "пароль" in Windows-1251.
    EXPECT_EQ(PasswordDigest("пароль"), expectedDigestText(md5("\xEF\xE0\xF0\xEE\xEB\xFC"
                                                               "4820615973")));
}

TEST(PasswordDigestTest, ByteBelow0x10GivesAShorterText) {
    // The loop tries "p0" to "p999" and stops at the first digest that has a byte below 0x10.
    // These passwords are ASCII, so toLatin1 gives the same bytes as Windows-1251.
    for (int i = 0; i < 1000; ++i) {
        const QString password = QStringLiteral("p%1").arg(i);
        const QByteArray digest = md5(password.toLatin1() + "4820615973");
        const auto small = std::count_if(digest.begin(), digest.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x10; });
        if (small == 0)
            continue;
        const QString text = PasswordDigest(password);
        EXPECT_EQ(text, expectedDigestText(digest)) << password.toStdString();
        // Each such byte loses one digit: a digest with one small byte gives 31 characters, and
        // one with two gives 30.
        EXPECT_EQ(text.size(), 32 - small) << password.toStdString();
        EXPECT_LT(text.size(), 32);
        return;
    }
    // This is reached only if none of the 1000 digests has a byte below 0x10.
    FAIL() << "no password with a digest byte below 0x10 found";
}

TEST(PasswordDigestTest, TextIsUpperCaseHexOf16To32Characters) {
    for (int i = 0; i < 200; ++i) {
        const QString text = PasswordDigest(QString::number(i));
        // Each of the 16 bytes gives one or two digits, so the length must lie between 16 and 32.
        EXPECT_GE(text.size(), 16);
        EXPECT_LE(text.size(), 32);
        for (const QChar c : text)
            EXPECT_TRUE((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                << text.toStdString();
    }
}

TEST(PasswordDigestTest, LetterCaseChangesTheDigest) {
    EXPECT_NE(PasswordDigest("Secret"), PasswordDigest("secret"));
    EXPECT_NE(PasswordDigest("Пароль"), PasswordDigest("пароль"));
}

// A password character outside Windows-1251 counts as '?', the default character of ANSI
// code-page conversion.
TEST(PasswordDigestTest, CharacterOutsideTheCodePageCountsAsQuestionMark) {
    // é, and the emoji that QString holds as two UTF-16 units, each count as one '?': both digests
    // equal that of "a?".
    EXPECT_EQ(PasswordDigest("aé"), PasswordDigest("a?"));
    EXPECT_EQ(PasswordDigest("a😀"), PasswordDigest("a?"));
    // €, which does have a code in Windows-1251, is hashed as that single byte.
    EXPECT_EQ(PasswordDigest("€"), expectedDigestText(md5("\x88"
                                                          "4820615973")));
}

} // namespace

// The one entry of test_store (ProceduresTest.cpp adds its cases to it): a QApplication on the offscreen
// platform, so that message boxes, regional settings and windows work in every case of the binary.
int main(int argc, char** argv) {
    // This is set before the QApplication is constructed, because the platform plugin is chosen
    // during construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication removes the arguments it recognises, so Googletest parses what is left. The
    // application object lives until RUN_ALL_TESTS returns.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
