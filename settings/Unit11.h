// The password change window "Изменение пароля": sets, changes or removes the start-up password;
// the settings file keeps only its digest. The old password is not asked for: whoever can open the
// window can change the password, which takes effect at the next start.
#pragma once

#include "platform/WindowHandle.h"
#include "widgets/LedgerDialog.h"

class QLineEdit;
class QPushButton;

class TForm11 : public LedgerDialog {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);
    ~TForm11() override;

    void BitBtn1Click();
    void BitBtn2Click();

    QLineEdit* Edit1; // new password
    QLineEdit* Edit2; // confirmation
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void reject() override;
};

extern WindowHandle<TForm11> Form11;
