// kill_driver: runs one real operation of the ledger in the program folder that is its working
// folder, the way the program runs it (the start-up sequence, the windows, the real command
// interpreter and archiver), for the kill tests. The kill library counts file-changing calls only
// from the moment the operation under test begins (zelmar_kill_arm).
//
//   kill_driver prep     <messages>   lays down the ledger the runs start from, and an archive of an
//                                     earlier state of it dated yesterday (backup/restore.bcp)
//   kill_driver start    <messages>   the start-up sequence: repair, table check, windows, backup
//   kill_driver addgoods <messages> <before>   start, then goods added through the add-goods window
//   kill_driver undo     <messages> <before>   start, goods added, then "Отменить"
//   kill_driver restore  <messages> <before>   start, then "Восстановить" from backup/restore.bcp
//   kill_driver salary|colours|password|retention <messages> <before>   start, then that settings
//                                     window's "Сохранить" (KillSettingsWindows)
//   kill_driver recount  <messages> <before>   start, then the first agent's bread counted as 1
//   kill_driver return   <messages> <before>   start, then 1 of the first agent's bread returned
//
// Every message box is answered Yes and its text appended to <messages>; the ledger as it stands
// when the operation begins is written to <before>. Exit status 0 when the start-up went through.
#include "app/Forms.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "operations/Unit3.h"
#include "operations/Unit6.h"
#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "store/Backup.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Restore.h"
#include "store/Settings.h"
#include "store/TablesClosed.h"
#include "store/UndoSnapshot.h"
#include "tests/kill/KillSettingsWindows.h"
#include "tests/kill/KillState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <exception>

namespace {

QString messagesFile;

void note(const QString& text) {
    QFile file(messagesFile);
    if (file.open(QIODevice::Append)) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        file.write(line.toUtf8() + '\n');
    }
}

// Counting begins here; without the kill library preloaded this does nothing.
void arm(const QString& beforeFile) {
    if (!beforeFile.isEmpty()) {
        QString problem;
        QFile file(beforeFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(KillState::ledger(QDir::currentPath(), &problem).toUtf8());
    }
    using Arm = void (*)();
    if (auto start = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "zelmar_kill_arm")))
        start();
}

void exec(const QString& statement) {
    Ledger::engine().execute(statement);
}

void addGoods() {
    Form1->ComboBox1->setCurrentIndex(0);
    Form3->FormActivate();
    Form3->ComboBox1->setEditText(QStringLiteral("Мыло"));
    Form3->Edit1->setText(QStringLiteral("3"));
    Form3->Edit2->setText(QStringLiteral("4"));
    Form3->BitBtn1Click();
}

// One piece of the first agent's bread entered in the goods-count window and confirmed: a recount
// (the line becomes 1 piece) or a return (1 piece goes back).
void countBread(bool recount) {
    Form1->ComboBox1->setCurrentIndex(0);
    if (recount)
        Form1->Button6Click();
    else
        Form1->Button8Click();
    QCoreApplication::processEvents();
    Form6->FormActivate();
    Form6->ComboBox1->setCurrentIndex(Form6->ComboBox1->findText(QStringLiteral("Хлеб")));
    Form6->Edit2->setText(QStringLiteral("1"));
    Form6->Timer1Timer();
    Form6->BitBtn1Click();
    Form6->Timer1Timer();
    Form6->BitBtn3Click();
}

// Two agents with goods and cash; the archive holds the state with the first agent only.
void prepare() {
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), QStringLiteral("10"));
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Percent"), QStringLiteral("5"));
    exec(QStringLiteral("INSERT INTO realizators (r_fam, r_name, r_otch, ostatok, dolg) "
                        "VALUES(\"Петров\",\"Иван\",\"Петрович\",\"30\",\"0\")"));
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"21\",\"Хлеб\",\"2\",\"15\",\"30\")"));
    exec(QStringLiteral("INSERT INTO info VALUES(\"%1\",\"30\")")
             .arg(RegionalSettings::formatDate(QDate::currentDate().addDays(-1))));
    {
        TablesClosed closed;
        ArchiveTables(QDate::currentDate().addDays(-1));
    }
    QDir().rename(QStringLiteral("backup/") + ArchiveName(QDate::currentDate().addDays(-1)),
                  QStringLiteral("backup/restore.bcp"));
    exec(QStringLiteral("INSERT INTO realizators (r_fam, r_name, r_otch, ostatok, dolg) "
                        "VALUES(\"Сидоров\",\"Пётр\",\"Ильич\",\"-100\",\"0\")"));
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"22\",\"%1\",\"100\",\"15\")")
             .arg(RegionalSettings::formatDate(QDate::currentDate())));
    exec(QStringLiteral(
             "INSERT INTO oper "
             "VALUES(\"21\",\"%1\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2\",\"15\",\"30\")")
             .arg(RegionalSettings::formatDate(QDate::currentDate())));
}

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    if (argc < 3)
        return 64;
    const QString operation = QString::fromLocal8Bit(argv[1]);
    messagesFile = QString::fromLocal8Bit(argv[2]);
    const QString beforeFile = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    DisplayMode::simulate(QSize(1280, 1024), true);
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    SetProgressDotPause(0);
    Messages::setResponder([](const Messages::Box& box) {
        note(box.text);
        return true;
    });
    const QString folder = QDir::currentPath() + QLatin1Char('/');
    if (operation == QStringLiteral("start") || operation == QStringLiteral("copy"))
        arm(QString());
    if (!Startup::run(folder)) {
        note(QStringLiteral("start failed"));
        return 2;
    }
    // An error a handler lets escape ends the handler and shows the error box, as in the program.
    try {
        if (operation == QStringLiteral("prep")) {
            prepare();
        } else if (operation == QStringLiteral("addgoods")) {
            arm(beforeFile);
            addGoods();
        } else if (operation == QStringLiteral("undo")) {
            addGoods();
            UndoCommandUpkeep(Form1->N6);
            arm(beforeFile);
            UndoLastOperation();
        } else if (operation == QStringLiteral("recount") || operation == QStringLiteral("return")) {
            arm(beforeFile);
            countBread(operation == QStringLiteral("recount"));
        } else if (operation == QStringLiteral("restore")) {
            SetArchiveChooser(
                [folder](const QString&) { return folder + QStringLiteral("backup/restore.bcp"); });
            arm(beforeFile);
            RestoreFromArchive();
        } else if (KillSettingsWindows::operations().contains(operation)) {
            arm(beforeFile);
            KillSettingsWindows::save(operation);
        }
    } catch (const std::exception& error) {
        Messages::showError(QString::fromUtf8(error.what()));
    }
    note(QStringLiteral("done"));
    Forms::destroy();
    Ledger::close();
    return 0;
}
