// The archiver's classes on their own: the command line, name patterns, and the names it extracts to.
#include "platform/archiver/ArchiveReader.h"
#include "platform/archiver/ArchiveWriter.h"
#include "platform/archiver/ArchiverError.h"
#include "platform/archiver/CommandLine.h"
#include "platform/archiver/EntryName.h"
#include "platform/archiver/FileFinder.h"

#include <gtest/gtest.h>

// `parse` turns the arguments into an `ArchiverCommand`: -ep sets `excludePaths`, -m the method
// number, and -hp the password. The archive path is kept as given, backslash included.
TEST(ArchiverCommandLine, TakesTheBackupCommand) {
    const ArchiverCommand command =
        CommandLine::parse({"a", "-ep", "-m5", "-hp7304", "backup\\05.03.2004.bcp", "*.db"});
    EXPECT_EQ(command.kind, ArchiverCommand::Kind::Add);
    EXPECT_TRUE(command.excludePaths);
    EXPECT_EQ(command.method, 5);
    EXPECT_EQ(command.password, std::optional<std::string>("7304"));
    EXPECT_EQ(command.archive, QString("backup\\05.03.2004.bcp"));
    EXPECT_EQ(command.patterns, QStringList{"*.db"});
}

TEST(ArchiverCommandLine, TakesTheRestoreCommandWithItsEmptyArgument) {
    const ArchiverCommand command =
        CommandLine::parse({"e", "", "-y", "-hp7304", "/x/backup/05.03.2004.bcp", ""});
    EXPECT_EQ(command.kind, ArchiverCommand::Kind::Extract);
    EXPECT_EQ(command.password, std::optional<std::string>("7304"));
    EXPECT_EQ(command.archive, QString("/x/backup/05.03.2004.bcp"));
    EXPECT_TRUE(command.patterns.isEmpty());
}

TEST(ArchiverCommandLine, SwitchNamesInAnyCasePasswordAsGiven) {
    const ArchiverCommand command = CommandLine::parse({"A", "-EP", "-M3", "-HPaBc", "arc", "f"});
    EXPECT_EQ(command.method, 3);
    EXPECT_TRUE(command.excludePaths);
    EXPECT_EQ(command.password, std::optional<std::string>("aBc"));
    // -p followed by text is also taken as a password.
    EXPECT_EQ(CommandLine::parse({"a", "-ppass", "arc", "f"}).password, std::optional<std::string>("pass"));
    // "-p-" leaves no password even after an earlier -pX.
    EXPECT_EQ(CommandLine::parse({"a", "-pX", "-p-", "arc", "f"}).password, std::nullopt);
    // "--" ends the switches, so "-odd" is read as the archive name.
    EXPECT_EQ(CommandLine::parse({"a", "--", "-odd", "f"}).archive, QString("-odd"));
}

TEST(ArchiverCommandLine, RefusesWrongLines) {
    // In order: nothing, only empty arguments, an unknown command, an add with no files, -hp with
    // no value, method 6, an unknown switch, an extraction with no archive, and an extraction
    // given a file pattern.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"", ""},
                                               {"d", "arc"},
                                               {"a", "arc"},
                                               {"a", "-hp", "arc", "f"},
                                               {"a", "-m6", "arc", "f"},
                                               {"e", "-q", "arc"},
                                               {"e"},
                                               {"e", "arc", "f"}}) {
        try {
            CommandLine::parse(args);
            // Reached only if `parse` returned normally; every line must instead throw a
            // UserError.
            ADD_FAILURE() << "accepted a wrong line of " << args.size() << " arguments";
        } catch (const ArchiverError& error) {
            EXPECT_EQ(error.exitCode(), ArchiverError::UserError);
        }
    }
}

TEST(ArchiverFileFinder, MatchesWithoutRegardToLetterCase) {
    EXPECT_TRUE(FileFinder::matches("*.db", "realizators.DB"));
    EXPECT_TRUE(FileFinder::matches("*.DB", "Касса.db"));
    EXPECT_TRUE(FileFinder::matches("КАССА.db", "касса.DB"));
    EXPECT_TRUE(FileFinder::matches("?ovar.d*", "tovar.db"));
    // A name without a dot still matches "*.*", and "*" also matches a name that starts with a
    // dot.
    EXPECT_TRUE(FileFinder::matches("*.*", "README"));
    EXPECT_TRUE(FileFinder::matches("*", ".hidden"));
    EXPECT_TRUE(FileFinder::matches("a*b*c", "aXXbYYbZc"));
    EXPECT_FALSE(FileFinder::matches("*.db", "oper.dbx"));
    // The pattern must cover the whole name, so a longer extension fails. "?" stands for exactly
    // one character.
    EXPECT_FALSE(FileFinder::matches("*.db", "oper.db.tmp"));
    EXPECT_FALSE(FileFinder::matches("?.db", "ab.db"));
}

TEST(ArchiverFileFinder, SplitsPathsAtEitherSeparator) {
    // `normalize` turns backslashes into slashes. `folderOf` is empty for a bare name and "/" for
    // a name in the root.
    EXPECT_EQ(FileFinder::normalize("backup\\05.03.2004.bcp"), QString("backup/05.03.2004.bcp"));
    EXPECT_EQ(FileFinder::folderOf("backup/05.03.2004.bcp"), QString("backup"));
    EXPECT_EQ(FileFinder::nameOf("backup/05.03.2004.bcp"), QString("05.03.2004.bcp"));
    EXPECT_EQ(FileFinder::folderOf("x.bcp"), QString());
    EXPECT_EQ(FileFinder::folderOf("/x.bcp"), QString("/"));
}

TEST(ArchiverEntryName, ExtractsByTheBaseName) {
    // `target` keeps only the last component after either separator. "..oper.db" is an ordinary
    // name, not a step up.
    EXPECT_EQ(EntryName::target("oper.db"), QString("oper.db"));
    EXPECT_EQ(EntryName::target("data/oper.db"), QString("oper.db"));
    EXPECT_EQ(EntryName::target("data\\sub\\oper.db"), QString("oper.db"));
    EXPECT_EQ(EntryName::target("./oper.db"), QString("oper.db"));
    EXPECT_EQ(EntryName::target("Касса.db"), QString("Касса.db"));
    EXPECT_EQ(EntryName::target("..oper.db"), QString("..oper.db"));
}

TEST(ArchiverEntryName, RefusesNamesLeadingOutside) {
    // Refused names: empty, dot names, steps up, absolute paths, drive letters, a trailing slash,
    // and a three-byte name with an embedded NUL.
    for (const std::string& name :
         {std::string(""), std::string("."), std::string(".."), std::string("../x"), std::string("a/../../x"),
          std::string("..\\x"), std::string("/etc/x"), std::string("\\x"), std::string("C:\\x"),
          std::string("c:x"), std::string("dir/"), std::string("a/.."), std::string("a\0b", 3)}) {
        std::string why;
        // A refusal is an empty result together with a filled `why`.
        EXPECT_TRUE(EntryName::check(name, &why).isEmpty()) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

// Method 0 stores; the best method is level 8, whose archive of table files is as small as level 9's
// within a thousandth, in four fifths of the time.
TEST(ArchiverWriter, MethodsMapOntoDeflateLevels) {
    // Method 5 maps to level 8, method 0 to level 0, and method 3 to level 6.
    EXPECT_EQ(ArchiveWriter::deflateLevel(5), 8);
    EXPECT_EQ(ArchiveWriter::deflateLevel(0), 0);
    EXPECT_EQ(ArchiveWriter::deflateLevel(3), 6);
}

// Found by the archiver's fuzzer: an archive whose central directory reads but which libarchive cannot
// open. The reader's constructor threw and left libarchive's reader allocated; the sanitizer build
// reports such a leak, and the reader must refuse the archive as damaged either way.
TEST(ArchiverReader, AnArchiveThatCannotBeOpenedIsRefusedAndFreed) {
    // The path is built from the source-folder macro by literal concatenation, so the file is read
    // from the source tree.
    const QString path = QStringLiteral(ZELMAR_SOURCE_DIR "/tests/archiver/found/unopenable.bcp");
    for (const std::optional<std::string>& password :
         {std::optional<std::string>("7304"), std::optional<std::string>()}) {
        try {
            ArchiveReader reader(path, password);
            ADD_FAILURE() << "the archive was opened";
        } catch (const ArchiverError& error) {
            EXPECT_EQ(error.exitCode(), ArchiverError::Damaged) << error.what();
        }
    }
}
