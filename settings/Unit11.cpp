/*
 * Builds the password change dialog, with two masked fields for the new password and its
 * confirmation. Save accepts only matching texts and writes PasswordDigest of the password as Pwd
 * in the Security section. It then reports whether a password was set or removed, clears both
 * fields and hides the window. Cancel and Escape only hide it.
 */
#include "settings/Unit11.h"

#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "store/Settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WindowHandle<TForm11> Form11;

namespace {

QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    // The style sheet sets the mask character by its code point instead of leaving it to the
    // style.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return box;
}

} // namespace

TForm11::TForm11(QWidget* parent) : LedgerDialog(parent) {
    Form11 = this;
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Изменение пароля"));
    HelpContext::set(this, 15);

    Edit1 = passwordBox(this, "Edit1");
    Edit2 = passwordBox(this, "Edit2");
    auto* label1 = new QLabel(QStringLiteral("Новый пароль:"), this);
    auto* label2 = new QLabel(QStringLiteral("Подтверждение:"), this);
    label1->setBuddy(Edit1);
    label2->setBuddy(Edit2);
    BitBtn1 = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, label1, label2, BitBtn1, BitBtn2})
        HelpContext::set(w, 15);
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm11::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm11::BitBtn2Click));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0);
    layout->addWidget(Edit1, 0, 1, 1, 2);
    layout->addWidget(label2, 1, 0);
    layout->addWidget(Edit2, 1, 1, 1, 2);
    layout->addWidget(BitBtn1, 2, 1);
    layout->addWidget(BitBtn2, 2, 2);
    setFixedSize(320, 120);
}

TForm11::~TForm11() {
    if (Form11 == this)
        Form11 = nullptr;
}

// Nothing is read from the settings file: the window works with the file missing, and the write
// then creates it.
void TForm11::BitBtn1Click() {
    const QString password = Edit1->text();
    // A mismatch clears both fields, not just the confirmation, so the user types the pair again
    // starting from the first.
    if (password != Edit2->text()) {
        Messages::show(QStringLiteral("Подтверждение не совпадает с новым паролем. Повторите попытку"));
        Edit1->clear();
        Edit2->clear();
        Edit1->setFocus();
        return;
    }
    // An empty pair passes the check and is written as well, through the same digest; the message
    // below then says no password will be asked for at start-up.
    WriteSetting(QStringLiteral("Security"), QStringLiteral("Pwd"), PasswordDigest(password));
    if (!password.isEmpty())
        Messages::show(QStringLiteral("Пароль был успешно сохранен."));
    else
        Messages::show(
            QStringLiteral("Пароль был удален. Теперь при запуске программы пароль не нужно будет вводить."));
    // The fields are cleared after saving, so the typed password does not wait in the hidden
    // window for its next showing.
    Edit1->clear();
    Edit2->clear();
    hide();
}

// What was typed stays, masked, for the next showing.
void TForm11::BitBtn2Click() {
    hide();
}

void TForm11::reject() {
    BitBtn2Click();
}
