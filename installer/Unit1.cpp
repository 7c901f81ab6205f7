/*
 * The installer's dialog asks for a target folder. On Install it disables its controls and runs
 * its steps in order: create the folder and its install marker, remove stale temporaries, extract
 * every payload file, set up the engine, make the chosen shortcuts and report. The extractor's
 * error flag, cleared at the start of the run, alone decides the report. On a failed extraction an
 * access-rights message is shown and the dialog stays open. Otherwise the user may start the
 * program, and the dialog then closes. Form1 points at the live dialog while it exists.
 */
#include "installer/Unit1.h"

#include "installer/DesktopEntry.h"
#include "installer/EngineSetup.h"
#include "installer/InstallMarker.h"
#include "installer/UserFolders.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {

// The files every install writes, in this order; `data` files of an earlier install are kept.
struct InstalledFile {
    const char* resource;
    const char* name;
    bool data;
};

// extractFiles walks this list in order, and removeStaleTemporaries passes these same names to
// WholeFile::removeStale, so an entry added here is both extracted and cleaned up. Zelmar.ini is
// singled out by name in extractFiles, so its data flag does not decide how it is handled.
const InstalledFile installedFiles[] = {
    {"exe", "Zelmar.exe", false}, {"del", "Uninstall.exe", false}, {"db1", "kassa.db", true},
    {"db2", "oper.db", true},     {"db3", "realizators.db", true}, {"db4", "tovar.db", true},
    {"db5", "info.db", true},     {"ini", "Zelmar.ini", true},     {"chm", "Zelmar.chm", false},
    {"bcp", "bcp.dll", false},    {"cmd", "cmd.exe", false},
};

// Starts at the filesystem root. A cancelled dialog returns an empty string, which
// installFolderFor turns into the default folder.
QString chooseWithDialog(QWidget* owner) {
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Выбор прапки"), QStringLiteral("/"),
                                             QFileDialog::ShowDirsOnly);
}

} // namespace

TForm1::TForm1(const Payload& payload, QWidget* parent)
    : QDialog(parent), chooseFolder(chooseWithDialog),
      extractor(payload, [this](const QString& line) { log(line); }) {
    // The destructor clears this global only if it still points at this dialog.
    Form1 = this;
    setWindowTitle(QStringLiteral("Установка программы \"Зелмар\""));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Выберите каталог, куда Вы хотите установить \"Зелмар\". Если Вас не "
                                       "устраивает предложенный каталог, нажмите кнопку \"Обзор\" и выберите "
                                       "другой."),
                        this);
    Label1->setWordWrap(true);
    GroupBox1 = new QGroupBox(QStringLiteral("Каталог Установки"), this);
    // The line edit is read-only: the folder changes only through the browse button.
    Edit1 = new QLineEdit(defaultFolder(), GroupBox1);
    Edit1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("Обзор..."), GroupBox1);
    auto* folderRow = new QHBoxLayout(GroupBox1);
    folderRow->addWidget(Edit1, 1);
    folderRow->addWidget(Button1);

    CheckBox1 = new QCheckBox(QStringLiteral("Создать ярлык на рабочем столе"), this);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Создать раздел в меню \"Программы\""), this);
    CheckBox2->setChecked(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log area takes the window's background colour in place of the usual text-field base.
    QPalette menuColoured = Memo1->palette();
    menuColoured.setColor(QPalette::Base, menuColoured.color(QPalette::Window));
    Memo1->setPalette(menuColoured);

    BitBtn1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Установить"), this);
    BitBtn1->setDefault(true);
    BitBtn2 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Выход"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    // Object names let each widget be found by name, for example through findChild.
    const std::pair<QWidget*, const char*> names[] = {
        {Label1, "Label1"},   {GroupBox1, "GroupBox1"}, {Edit1, "Edit1"},
        {Button1, "Button1"}, {CheckBox1, "CheckBox1"}, {CheckBox2, "CheckBox2"},
        {Memo1, "Memo1"},     {BitBtn1, "BitBtn1"},     {BitBtn2, "BitBtn2"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    setFixedSize(520, 440);
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

QString TForm1::applicationTitle() {
    return QStringLiteral("Установка \"Зелмар\"");
}

QString TForm1::defaultFolder() {
    return QDir::homePath() + QStringLiteral("/Zelmar");
}

// Always appends a Zelmar subfolder to the chosen folder. "/opt" gives "/opt/Zelmar", and "/"
// gives "/Zelmar" with no doubled slash. An empty choice gives the default folder.
QString TForm1::installFolderFor(const QString& chosen) {
    if (chosen.isEmpty())
        return defaultFolder();
    if (chosen.endsWith(u'/'))
        return chosen + QStringLiteral("Zelmar");
    return chosen + QStringLiteral("/Zelmar");
}

void TForm1::Button1Click() {
    Edit1->setText(installFolderFor(chooseFolder(this)));
}

// Leaving the window ends the installer (it is its only window).
void TForm1::BitBtn2Click() {
    QDialog::reject();
}

// Escape and the window's close button both go through reject(), so they end the installer the
// same way as the exit button.
void TForm1::reject() {
    BitBtn2Click();
}

void TForm1::log(const QString& line) {
    Memo1->appendPlainText(line);
}

void TForm1::BitBtn1Click() {
    // Clearing the flag per run makes report() judge only this run's extractions. The disabled
    // controls are never enabled again, so a second run from the same window is not offered.
    extractor.clearError();
    for (QWidget* control : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Button1),
                             static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2)})
        control->setEnabled(false);
    const QString folder = Edit1->text();
    createFolder(folder);
    extractFiles(folder);
    EngineSetup::run(extractor, folder);
    if (CheckBox1->isChecked())
        createDesktopShortcut(folder);
    if (CheckBox2->isChecked())
        createMenuShortcuts(folder);
    // Scrolls back to the top so that the log is read from its first line when the report appears.
    Memo1->verticalScrollBar()->setValue(0);
    report(folder);
}

void TForm1::createFolder(const QString& folder) {
    log(QStringLiteral("Создание папки назначения..."));
    // One level only: a folder whose parent is missing shows up as failed extractions.
    QDir().mkdir(folder);
    // The mark is what later allows the uninstaller to remove this folder.
    InstallMarker::write(folder);
    // Runs before extraction, which writes its own temporary files next to the targets.
    removeStaleTemporaries(folder);
    log(QStringLiteral("   ") + folder + QStringLiteral("   OK"));
}

// An install or a program run cut off while it wrote a file leaves its hidden temporary file (a whole
// Zelmar.exe among them); a temporary file nobody is writing any more goes.
void TForm1::removeStaleTemporaries(const QString& folder) {
    // The names cover everything this installer writes into the folder: the marker and each entry
    // of installedFiles.
    QStringList names{InstallMarker::fileName()};
    for (const InstalledFile& file : installedFiles)
        names << QLatin1String(file.name);
    WholeFile::removeStale(folder, names);
}

void TForm1::extractFiles(const QString& folder) {
    log(QStringLiteral(" "));
    log(QStringLiteral("Извлечение ресурсов..."));
    for (const InstalledFile& file : installedFiles) {
        const QString target = FileNames::join(folder, QLatin1String(file.name));
        // The settings file is matched by name before the data flag is checked, so it takes
        // extractSettings' repair path instead of simply being kept.
        if (QLatin1String(file.name) == QLatin1String("Zelmar.ini"))
            extractor.extractSettings(QLatin1String(file.resource), target);
        else if (file.data)
            extractor.extractKeepingExisting(QLatin1String(file.resource), target);
        else
            extractor.extract(QLatin1String(file.resource), target);
    }
}

void TForm1::createDesktopShortcut(const QString& folder) {
    log(QStringLiteral(" "));
    log(QStringLiteral("Создание ярлыка на рабочем столе..."));
    // The result is only logged: a failed shortcut does not set the extraction error and never
    // changes the final report.
    const bool created = DesktopEntry::create(UserFolders::desktopShortcut(), QStringLiteral("Зелмар"),
                                              FileNames::join(folder, QStringLiteral("Zelmar.exe")));
    log(created ? QStringLiteral("   Создание прошло успешно") : QStringLiteral("   Ошибка создания"));
}

void TForm1::createMenuShortcuts(const QString& folder) {
    log(QStringLiteral(" "));
    log(QStringLiteral("Создание ярлыка в меню \"Программы\"..."));
    // The menu folder itself may be missing on a fresh account; it is the standard place.
    QDir().mkpath(UserFolders::programs());
    // mkdir creates only the last level, which is why programs() is made with mkpath first. The OK
    // line below is logged whatever mkdir returned.
    QDir().mkdir(UserFolders::menuFolder());
    log(QStringLiteral("   Создание папки \"Зелмар\" в меню \"Программы\"   OK"));
    // The uninstall entry is created only if the program entry was; one log line covers both.
    const bool created =
        DesktopEntry::create(UserFolders::menuShortcut(), QStringLiteral("Зелмар"),
                             FileNames::join(folder, QStringLiteral("Zelmar.exe"))) &&
        DesktopEntry::create(UserFolders::menuUninstallShortcut(), QStringLiteral("Удаление"),
                             FileNames::join(folder, QStringLiteral("Uninstall.exe")));
    log(created ? QStringLiteral("   Создание самого ярлыка   OK")
                : QStringLiteral("   Создание самого ярлыка   ОШИБКА"));
}

void TForm1::report(const QString& folder) {
    // Only extraction failures count here. Shortcut failures have already been logged and do not
    // stop a successful report.
    if (extractor.failed()) {
        Messages::show(QStringLiteral("При установки программы произошли ошибки. У пользователя \"") +
                       UserFolders::logonName() + QStringLiteral("\" нет прав доступа на запись в папку \"") +
                       folder +
                       QStringLiteral("\". Или файлы в этой папке открыты другим приложением. Обратитесь к "
                                      "администратору."));
        return;
    }
    if (!Messages::ask(QStringLiteral("Зелмар"),
                       QStringLiteral("Устновка успешно завершена. Вы желаете запустить \"Зелмар\" ?")))
        return;
    // The program starts detached, with the install folder as its working directory; accept() then
    // closes the installer.
    Shell::startDetached(FileNames::join(folder, QStringLiteral("Zelmar.exe")), {}, folder);
    accept();
}
