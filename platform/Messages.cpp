#include "platform/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMainWindow>
#include <QTimer>

namespace {

Messages::Responder& responder() {
    static Messages::Responder instance;
    return instance;
}

int openBoxes = 0;

struct OpenBox {
    OpenBox() { ++openBoxes; }
    ~OpenBox() { --openBoxes; }
};

// The window that raised the box: the modal window or the active window of the program; when no
// window of the program is active (a box raised by a timer, or while a window is only being shown),
// the uppermost visible window, the ones kept on top first, then the main window.
QWidget* raisingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* visible = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
        if (!visible || qobject_cast<QMainWindow*>(window))
            visible = window;
    }
    return visible;
}

// The window manager minimises a box on the user's word (and the windows it stands over with it),
// whatever buttons the box asks for. The program waits for the answer, so the box comes straight
// back, restored, in front and with the keyboard.
class KeepBoxInFront : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = qobject_cast<QWidget*>(watched);
        if (box && e->type() == QEvent::WindowStateChange && box->isMinimized()) {
            QTimer::singleShot(0, box, [box] {
                box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
                box->show();
                box->raise();
                box->activateWindow();
            });
        }
        return false;
    }
};

bool present(const Messages::Box& box) {
    OpenBox open;
    if (responder())
        return responder()(box);
    // A box without a parent would stand below the windows kept on top, and Enter would answer a
    // question the user cannot see: the box stands above its window, at its on-top level, and takes
    // the keyboard as soon as it is shown.
    QWidget* owner = raisingWindow();
    QMessageBox dialog(owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    KeepBoxInFront keepInFront;
    dialog.installEventFilter(&keepInFront);
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    dialog.setWindowTitle(box.caption);
    dialog.setText(box.text);
    switch (box.kind) {
    case Messages::Kind::Information:
        dialog.setIcon(QMessageBox::Information);
        dialog.setStandardButtons(QMessageBox::Ok);
        break;
    case Messages::Kind::Question:
        dialog.setIcon(QMessageBox::Question);
        dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        dialog.setDefaultButton(box.noByDefault ? QMessageBox::No : QMessageBox::Yes);
        break;
    case Messages::Kind::Error:
        dialog.setIcon(QMessageBox::Critical);
        dialog.setStandardButtons(QMessageBox::Ok);
        break;
    }
    return dialog.exec() == QMessageBox::Yes;
}

QString applicationTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Зелмар") : name;
}

} // namespace

void Messages::show(const QString& text) { present({Kind::Information, applicationTitle(), text}); }

bool Messages::ask(const QString& caption, const QString& text) { return present({Kind::Question, caption, text}); }

bool Messages::askNoByDefault(const QString& caption, const QString& text) {
    return present({Kind::Question, caption, text, true});
}

void Messages::showError(const QString& text) { present({Kind::Error, applicationTitle(), text}); }

void Messages::setResponder(Responder r) { responder() = std::move(r); }

void Messages::clearResponder() { responder() = nullptr; }

bool Messages::isOpen() { return openBoxes > 0; }
