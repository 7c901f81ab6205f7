/*
 * The prompt turns the typed text into a digest and compares it with the stored Security/Pwd
 * setting. On a match it sets passed, hides itself and shows and activates the main window.
 * Otherwise it warns, clears the field and puts the focus back for another try. Each way out
 * without the right password (the "Выход" button, Esc through reject, or closing the visible
 * prompt by its frame) ends in BitBtn2Click, which throws ProgramEnd. The passed flag is what lets
 * the prompt close quietly once it has let the user in.
 */
#include "app/Unit12.h"

#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/ProgramEnd.h"
#include "store/Settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

WindowHandle<TForm12> Form12;

TForm12::TForm12(QWidget* parent) : LedgerDialog(parent) {
    Form12 = this;
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Введите пароль"));
    HelpContext::set(this, 15);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    BitBtn1 = new QPushButton(QStringLiteral("Вход"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, "Вход" is pressed by Enter in the field.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Выход"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // All three controls carry the dialog's help context 15, so help asked from any of them opens
    // the same topic.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, BitBtn1, BitBtn2})
        HelpContext::set(w, 15);
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm12::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm12::BitBtn2Click));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Edit1, 0, 0, 1, 2);
    layout->addWidget(BitBtn1, 1, 0);
    layout->addWidget(BitBtn2, 1, 1);
    setFixedSize(260, 90);
}

void TForm12::BitBtn1Click() {
    const QString digest = PasswordDigest(Edit1->text());
    // The setting holds a digest, so only the digest of the typed text is compared and the text
    // itself is never stored.
    if (digest == ReadSetting(QStringLiteral("Security"), QStringLiteral("Pwd"))) {
        passed = true;
        hide();
        if (Form1) {
            Form1->show();
            Form1->activateWindow();
        }
        return;
    }
    Messages::show(QStringLiteral("Введен неправильный пароль. Повторите попытку."));
    Edit1->clear();
    Edit1->setFocus();
}

void TForm12::BitBtn2Click() { throw ProgramEnd(0); }

// Esc is "Выход".
void TForm12::reject() { BitBtn2Click(); }

// Closing the prompt by its frame would leave the program running with no window: it is "Выход".
void TForm12::closeEvent(QCloseEvent* event) {
    // A passed prompt, or one already hidden, closes normally; only a visible prompt that has not
    // let the user in is refused.
    if (passed || !isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    // The exit runs through Application::runHandler, just as the buttons' clicks go through
    // Application::handler.
    Application::runHandler([this] { BitBtn2Click(); });
}
