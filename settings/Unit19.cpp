/*
 * Dialog that sets the folder every daily archive is also copied to. Edit1 is read-only and is
 * filled only by the buttons: Button1 asks the chooser for a folder and Button2 empties the box.
 * Either choice is kept in unsaved_ until the window hides, so that a new activation shows the
 * choice and not the stored folder. Save stores the box through ArchiveCopySetting only when it
 * differs from the stored folder and refusal() gives no reason against it. Cancel, Esc and the
 * title bar discard the choice.
 */
#include "settings/Unit19.h"

#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "store/ArchiveCopySetting.h"
#include "store/ProgramState.h"
#include "widgets/WindowParts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WindowHandle<TForm19> Form19;

namespace {

// The help topic of the window.
constexpr int kHelpContext = 30;

QString chooseFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Папка для копий архивов"), start);
}

// A function-local static, so it is built on first use; setFolderChooser replaces what it holds,
// and every later Button1 press uses that chooser.
FolderChooser& chooser() {
    static FolderChooser instance = chooseFolder;
    return instance;
}

// The buttons do not become default when they get focus, so Enter keeps going to BitBtn1, the only
// one set as default.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* result = new QPushButton(QString::fromUtf8(caption), parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setAutoDefault(false);
    return result;
}

} // namespace

void TForm19::setFolderChooser(FolderChooser c) { chooser() = c ? std::move(c) : FolderChooser(chooseFolder); }

TForm19::TForm19(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Копии архивов"));
    WindowParts::useDialogFrame(this);

    auto* label = new QLabel(QStringLiteral("Каждый день архив из папки backup копируется и в эту папку "
                                            "(например, на флешку). Пусто: копии не делаются."),
                             this);
    label->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setPlaceholderText(QStringLiteral("не выбрана"));
    Button1 = button(this, "Button1", "Выбрать папку...");
    Button2 = button(this, "Button2", "Не копировать");
    BitBtn1 = button(this, "BitBtn1", "Сохранить");
    BitBtn1->setDefault(true);
    BitBtn2 = button(this, "BitBtn2", "Отмена");
    connect(Button1, &QPushButton::clicked, this, Application::handler(this, &TForm19::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Application::handler(this, &TForm19::Button2Click));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm19::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm19::BitBtn2Click));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(Edit1, 1, 0, 1, 2);
    layout->addWidget(Button1, 2, 0);
    layout->addWidget(Button2, 2, 1);
    layout->addWidget(BitBtn1, 3, 0);
    layout->addWidget(BitBtn2, 3, 1);
    // The size is fixed at the layout's preferred size, with a width of at least 380.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    HelpContext::set(this, kHelpContext);
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, kHelpContext);
    Form19 = this;
}

TForm19::~TForm19() {
    if (Form19 == this)
        Form19 = nullptr;
}

void TForm19::FormActivate() {
    // Unsaved choice first: Button2's empty choice also wins, so the box stays empty on
    // reactivation instead of refilling with the stored folder.
    Edit1->setText(unsaved_ ? *unsaved_ : ArchiveCopySetting::folder());
    BitBtn1->setFocus();
}

void TForm19::hideEvent(QHideEvent* e) {
    unsaved_.reset();
    LedgerDialog::hideEvent(e);
}

void TForm19::Button1Click() {
    // An empty box means no folder yet, so the dialog opens in the program folder.
    const QString start = Edit1->text().isEmpty() ? State().programFolder : Edit1->text();
    const QString chosen = chooser()(this, start);
    if (chosen.isEmpty())
        return;
    // cleanPath normalises the text, e.g. "D:/copies/./x/" becomes "D:/copies/x", so the
    // comparison in BitBtn1Click sees equal folders as equal.
    unsaved_ = QDir::cleanPath(chosen);
    Edit1->setText(*unsaved_);
}

void TForm19::Button2Click() {
    unsaved_ = QString();
    Edit1->clear();
}

void TForm19::BitBtn1Click() {
    const QString folder = Edit1->text();
    // An unchanged folder closes the window without writing, so the settings file is not touched.
    if (folder == ArchiveCopySetting::folder()) {
        hide();
        return;
    }
    // A non-empty refusal is shown and the window stays open with the choice still in the box.
    const QString refusal = ArchiveCopySetting::refusal(folder);
    if (!refusal.isEmpty()) {
        Messages::show(refusal);
        return;
    }
    ArchiveCopySetting::setFolder(folder);
    hide();
}

void TForm19::BitBtn2Click() {
    hide();
}

// Esc goes through the same path as Отмена.
void TForm19::reject() {
    BitBtn2Click();
}
