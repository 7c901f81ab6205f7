// The installer: every payload file written byte for byte, the log, the shortcuts, the final question
// or error report, the engine step, the folder choice, and a reinstall that keeps the owner's ledger.
#include "tests/installer/InstallFixture.h"

#include "installer/DesktopEntry.h"
#include "installer/EngineSetup.h"
#include "installer/Extractor.h"
#include "installer/InstallMarker.h"
#include "installer/Payload.h"
#include "installer/Unit1.h"
#include "installer/UserFolders.h"
#include "store/Settings.h"
#include "uninstaller/RunningPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// One file the install must write: its name inside the install folder, the built file it must
// equal byte for byte, and whether the installed copy must carry the executable bit.
struct Source {
    const char* name;
    QString path;
    bool executable;
};

// The install's files apart from the mark. folderAndExtractionLines walks this list in order, so
// the order here is the order the log is expected to name them in. The fresh install test also
// uses it for the byte comparison and the exact folder listing.
std::vector<Source> sources() {
    const QString program = QStringLiteral(ZELMAR_PROGRAM_DIR "/");
    const QString data = QStringLiteral(ZELMAR_DATA_DIR "/");
    return {{"Zelmar.exe", program + "Zelmar.exe", true},
            {"Uninstall.exe", QStringLiteral(ZELMAR_SETUP_DIR "/Uninstall.exe"), true},
            {"kassa.db", data + "kassa.db", false},
            {"oper.db", data + "oper.db", false},
            {"realizators.db", data + "realizators.db", false},
            {"tovar.db", data + "tovar.db", false},
            {"info.db", data + "info.db", false},
            {"Zelmar.ini", data + "Zelmar.ini", false},
            {"Zelmar.chm", data + "Zelmar.chm", false},
            {"bcp.dll", program + "bcp.dll", true},
            {"cmd.exe", program + "cmd.exe", true}};
}

// The engine step as logged when the engine library already loads on this machine: a blank
// separator, the heading, and the note that it is present. No library copy is expected in the
// folder then.
QStringList engineLines() {
    return {QStringLiteral(" "), QStringLiteral("Установка BDE..."),
            QStringLiteral("   BDE уже установлено")};
}

// The expected first part of the log: the folder reported created, then one unpacking line per
// source with `outcome` appended, e.g. "   OK" or "   ОШИБКА!!! (reason)". The folder line always
// ends in OK here, including the cases where every file fails.
QStringList folderAndExtractionLines(const QString& folder, const QString& outcome) {
    QStringList lines = {QStringLiteral("Создание папки назначения..."),
                         QStringLiteral("   ") + folder + "   OK", QStringLiteral(" "),
                         QStringLiteral("Извлечение ресурсов...")};
    for (const Source& source : sources())
        lines << QStringLiteral("   Распаковка ") + folder + u'/' + QLatin1String(source.name) + outcome;
    return lines;
}

class Installer : public InstallFixture {};

TEST_F(Installer, FreshInstallWritesEveryFileTheLogTheShortcutsAndAsksToStart) {
    // The parent exists beforehand, so the install folder's path contains a space.
    ASSERT_TRUE(QDir().mkpath(root + "/Program Files"));
    const QString folder = root + "/Program Files/Zelmar";
    const QStringList log = install(folder, {false});

    // The expected log runs in this order: folder, files, engine, desktop shortcut, then menu
    // folder and menu shortcut.
    QStringList expected = folderAndExtractionLines(folder, QStringLiteral("   OK"));
    expected << engineLines();
    expected << " "
             << "Создание ярлыка на рабочем столе..."
             << "   Создание прошло успешно";
    expected << " "
             << "Создание ярлыка в меню \"Программы\"..."
             << "   Создание папки \"Зелмар\" в меню \"Программы\"   OK"
             << "   Создание самого ярлыка   OK";
    EXPECT_EQ(log, expected);

    QStringList names;
    for (const Source& source : sources()) {
        names << QLatin1String(source.name);
        ASSERT_TRUE(QFileInfo::exists(source.path)) << "no source for " << source.name;
        EXPECT_EQ(read(folder + u'/' + QLatin1String(source.name)), read(source.path)) << source.name;
        EXPECT_EQ(QFileInfo(folder + u'/' + QLatin1String(source.name)).isExecutable(), source.executable)
            << source.name;
    }
    // Nothing else: no temporary files, no engine copy where the engine is present; the mark.
    names << InstallMarker::fileName();
    names.sort();
    // QDir::Hidden matters: without it, dot-named temporaries left in the folder would not show
    // up, and the comparison could pass with them present.
    QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    written.sort();
    EXPECT_EQ(written, names);
    EXPECT_TRUE(InstallMarker::matches(folder));

    struct Entry {
        QString path;
        QString name;
        QString program;
    };
    // Both shortcuts start the ledger; the menu also gets one for the uninstaller. Each Exec is
    // the quoted full path, and Path is the install folder.
    const Entry entries[] = {{desktop + "/Зелмар.desktop", "Зелмар", "Zelmar.exe"},
                             {menu + "/Зелмар.desktop", "Зелмар", "Zelmar.exe"},
                             {menu + "/Удаление.desktop", "Удаление", "Uninstall.exe"}};
    for (const Entry& entry : entries) {
        EXPECT_EQ(QString::fromUtf8(read(entry.path)),
                  "[Desktop Entry]\nType=Application\nName=" + entry.name + "\nExec=\"" + folder + u'/' +
                      entry.program + "\"\nPath=" + folder + "\nTerminal=false\n")
            << entry.path;
        EXPECT_TRUE(QFileInfo(entry.path).isExecutable()) << entry.path;
    }

    // Exactly one box is expected, the closing question; its caption and text are compared
    // verbatim.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Question);
    EXPECT_EQ(boxes[0].caption, "Зелмар");
    EXPECT_EQ(boxes[0].text, "Устновка успешно завершена. Вы желаете запустить \"Зелмар\" ?");
}

TEST_F(Installer, AfterAnInstallOnlyTheExitButtonIsUsable) {
    // The queued answer No keeps the installer open, with every control but the exit button
    // disabled so that the install cannot be run twice.
    answers.assign({false});
    TForm1 window(Payload::embedded());
    window.show();
    window.Edit1->setText(root + "/Zelmar");
    QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.BitBtn1->isEnabled());
    EXPECT_FALSE(window.Button1->isEnabled());
    EXPECT_FALSE(window.CheckBox1->isEnabled());
    EXPECT_FALSE(window.CheckBox2->isEnabled());
    EXPECT_TRUE(window.BitBtn2->isEnabled());
    QTest::mouseClick(window.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Installer, YesStartsTheLedgerInItsFolderAndEndsTheInstaller) {
    const QString folder = root + "/Zelmar";
    answers.assign({true});
    TForm1 window(Payload::embedded());
    window.show();
    window.Edit1->setText(folder);
    QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());

    // Polls every 20 ms for at most 30 seconds until a process runs Zelmar.exe from this folder;
    // exactly one must appear.
    QList<pid_t> ledger;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ledger.isEmpty() && std::chrono::steady_clock::now() < deadline) {
        ledger = RunningPrograms::find(folder, "Zelmar.exe");
        QThread::msleep(20);
    }
    // Comparing canonical paths means a symlink in root's path does not break the match with the
    // process's working folder.
    ASSERT_EQ(ledger.size(), 1);
    // The ledger finds its tables through its working folder.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(ledger[0])).symLinkTarget(),
              QFileInfo(folder).canonicalFilePath());
    // The started ledger is ended here, so it does not outlive the test.
    EXPECT_TRUE(RunningPrograms::end(ledger[0]));
}

TEST_F(Installer, WithoutShortcutsTheLogEndsWithTheEngineStep) {
    const QString folder = root + "/Zelmar";
    // The two false arguments turn off both shortcuts: the log stops after the engine step, the
    // desktop stays empty and no menu folder is made.
    const QStringList log = install(folder, {false}, false, false);
    EXPECT_EQ(log, folderAndExtractionLines(folder, "   OK") + engineLines());
    EXPECT_TRUE(QDir(desktop).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(menu));
}

TEST_F(Installer, AFolderThatCannotBeWrittenFailsEveryFileAndReportsIt) {
    write(root + "/plain file", "x");
    // Each failed file names the system's reason.
    const struct {
        QString folder;
        int reason;
    } cases[] = {{root + "/missing parent/Zelmar", ENOENT}, {root + "/plain file/Zelmar", ENOTDIR}};
    // Each case fails for a different system reason. Every unpacking line ends with that reason's
    // strerror text, and the single information box names the logon user and the folder.
    for (const auto& [folder, reason] : cases) {
        boxes.clear();
        const QStringList log = install(folder, {}, false, false);
        const QString failed = QStringLiteral("   ОШИБКА!!! (%1)").arg(QString::fromLocal8Bit(std::strerror(reason)));
        EXPECT_EQ(log, folderAndExtractionLines(folder, failed) + engineLines()) << folder;
        ASSERT_EQ(boxes.size(), 1u) << folder;
        EXPECT_EQ(boxes[0].kind, Messages::Kind::Information);
        EXPECT_EQ(boxes[0].text, "При установки программы произошли ошибки. У пользователя \"" +
                                     UserFolders::logonName() + "\" нет прав доступа на запись в папку \"" +
                                     folder +
                                     "\". Или файлы в этой папке открыты другим приложением. Обратитесь к "
                                     "администратору.");
    }
    // After both failed installs, root holds only what it held before: neither the missing parent
    // nor a folder under the plain file was created.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"home", "plain file"}));
}

TEST_F(Installer, ShortcutFailuresAreLoggedButTheInstallStillSucceeds) {
    // A desktop folder that is a file, and a menu folder "Зелмар" that is a file.
    ASSERT_TRUE(QDir(desktop).removeRecursively());
    // The desktop folder is replaced by a plain file, so writing the desktop shortcut fails.
    write(desktop, "x");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(menu).path()));
    // A plain file stands where the menu folder must be made, so that step logs its error and the
    // menu shortcut fails last. The install still ends with the question.
    write(menu, "x");
    const QStringList log = install(root + "/Zelmar", {false});
    EXPECT_TRUE(log.contains("   Ошибка создания"));
    EXPECT_EQ(log.last(), "   Создание самого ярлыка   ОШИБКА");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Question);
}

TEST_F(Installer, AReinstallKeepsTheLedgerAndTheSettingsAndReplacesThePrograms) {
    const QString folder = root + "/Zelmar";
    install(folder);
    const char* kept[] = {"kassa.db", "oper.db", "realizators.db", "tovar.db", "info.db", "Zelmar.ini"};
    // The owner's settings differ from the shipped ones in the Bc value and a trailing note, so a
    // kept file can be told from a replaced one.
    const QByteArray ownSettings = read(folder + "/Zelmar.ini").replace("Bc=30", "Bc=12") + "; owner's note\r\n";
    const auto owners = [&](const char* name) {
        return qstrcmp(name, "Zelmar.ini") == 0 ? ownSettings : QByteArray("owner's ") + name;
    };
    for (const char* name : kept)
        write(folder + u'/' + QLatin1String(name), owners(name));
    // Unlike the data files, the program must be overwritten with the payload copy.
    write(folder + "/Zelmar.exe", "old program");

    const QStringList log = install(folder);
    for (const char* name : kept) {
        EXPECT_EQ(read(folder + u'/' + QLatin1String(name)), owners(name));
        EXPECT_TRUE(log.contains("   Оставлен прежний файл " + folder + u'/' + QLatin1String(name) + "   OK"))
            << name;
    }
    EXPECT_EQ(read(folder + "/Zelmar.exe"), read(ZELMAR_PROGRAM_DIR "/Zelmar.exe"));
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Question);
}

// A settings file the program cannot read (cut short here) ended every start at "Переустановите
// программу", and the installer kept it, so reinstalling did not help. It is replaced, with the keys it
// still holds carried over, the old file kept beside it, and the log says so.
TEST_F(Installer, AReinstallReplacesAnUnreadableSettingsFileKeepingTheKeysItHolds) {
    const QString folder = root + "/Zelmar";
    install(folder);
    // Cut off in the middle of a key name, so Pwd and Labor Rate are the only complete keys. The
    // repaired file must keep both, gain the shipped Bc=30, and leave the damaged bytes in
    // Zelmar.ini.damaged.
    const QByteArray damaged = "[Security]\r\nPwd=0123ABCD\r\n[Money]\r\nLabor Rate=7,5\r\nPer";
    write(folder + "/Zelmar.ini", damaged);

    const QStringList log = install(folder, {false});

    const QByteArray repaired = read(folder + "/Zelmar.ini");
    EXPECT_TRUE(MissingStartupSettings(repaired).isEmpty()) << repaired.toStdString();
    EXPECT_TRUE(repaired.contains("Pwd=0123ABCD\r\n")) << repaired.toStdString();
    EXPECT_TRUE(repaired.contains("Labor Rate=7,5\r\n")) << repaired.toStdString();
    EXPECT_TRUE(repaired.contains("Bc=30\r\n")) << repaired.toStdString();
    EXPECT_EQ(read(folder + "/Zelmar.ini.damaged"), damaged);
    // Only the log lines about the settings file are checked: together they must name the kept
    // keys in order and end in OK.
    const QString said = log.filter(QStringLiteral("Файл настроек")).join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(QStringLiteral("поврежден: заменен новым, сохранены ключи Pwd, Labor Rate"))) << said;
    EXPECT_TRUE(said.endsWith(QStringLiteral("OK"))) << said;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Question);
}

TEST_F(Installer, TheChosenFolderGetsItsSubfolderZelmarAndACancelGivesTheDefault) {
    TForm1 window(Payload::embedded());
    EXPECT_EQ(window.Edit1->text(), home + "/Zelmar");
    // "Zelmar" is appended to the chosen folder. "/" gives "/Zelmar", a trailing slash is not
    // doubled, and an empty choice (a cancel) falls back to the home default.
    const std::pair<QString, QString> cases[] = {{"/", "/Zelmar"},
                                                 {"/opt/apps", "/opt/apps/Zelmar"},
                                                 {"/opt/apps/", "/opt/apps/Zelmar"},
                                                 {"", home + "/Zelmar"}};
    for (const auto& [chosen, folder] : cases) {
        // The chooser is replaced so that no dialog opens. The init-capture copies `chosen`,
        // because C++17 lambdas cannot capture a structured binding.
        window.chooseFolder = [chosen = chosen](QWidget*) { return chosen; };
        QTest::mouseClick(window.Button1, Qt::LeftButton);
        EXPECT_EQ(window.Edit1->text(), folder) << chosen;
    }
}

TEST_F(Installer, TheEngineIsWrittenOnlyWhereItCannotBeLoaded) {
    // present() requires the library to load and to be SQLite: libz loads but still counts as
    // absent.
    EXPECT_TRUE(EngineSetup::present(EngineSetup::libraryName()));
    EXPECT_FALSE(EngineSetup::present("libsqlite3-none.so.0"));
    EXPECT_FALSE(EngineSetup::present("libz.so.1")); // loads, but is no SQLite

    QStringList log;
    Extractor extractor(Payload::embedded(), [&log](const QString& line) { log << line; });
    // An unloadable name forces the step to unpack its own copy into the target folder, under the
    // name libsqlite3.so.0.
    EngineSetup::run(extractor, root, "libsqlite3-none.so.0");
    const QString copy = root + "/libsqlite3.so.0";
    EXPECT_EQ(log, QStringList({" ", "Установка BDE...", "   Распаковка " + copy + "   OK"}));
    EXPECT_FALSE(extractor.failed());
    EXPECT_EQ(read(copy), read(ZELMAR_SQLITE_FILE));
    EXPECT_TRUE(EngineSetup::present(copy));

    log.clear();
    // The same extractor is reused. Writing into a missing folder fails with ENOENT, and failed()
    // now reports it, where it was false after the first run.
    EngineSetup::run(extractor, root + "/missing", "libsqlite3-none.so.0");
    EXPECT_EQ(log.last(), "   Распаковка " + root + "/missing/libsqlite3.so.0   ОШИБКА!!! (" +
                              QString::fromLocal8Bit(std::strerror(ENOENT)) + ")");
    EXPECT_TRUE(extractor.failed());
}

TEST(DesktopEntryExec, ProgramPathsAreQuotedAndEscaped) {
    const std::pair<QString, QString> cases[] = {
        {"/home/u/Zelmar/Zelmar.exe", "\"/home/u/Zelmar/Zelmar.exe\""},
        {"/a b/Zelmar.exe", "\"/a b/Zelmar.exe\""},
        {"/a$b/`c`/Z.exe", "\"/a\\\\$b/\\\\`c\\\\`/Z.exe\""},
        {"/a\"b\\c/Z.exe", "\"/a\\\\\"b\\\\\\\\c/Z.exe\""},
        {"/100%/Z.exe", "\"/100%%/Z.exe\""},
    };
    for (const auto& [program, exec] : cases)
        EXPECT_EQ(DesktopEntry::execArgument(program), exec) << program;
}

} // namespace
