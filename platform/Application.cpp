/*
 * Routes every event and every connected slot through runHandler, which turns an escaping
 * exception into the error box and ProgramEnd into an end of the message loop. requestEnd records
 * the exit code and hides the top-level windows before leaving the loop.
 */
#include "platform/Application.h"

#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/ProgramEnd.h"

#include <QKeyEvent>
#include <QWidget>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application* Application::instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

void Application::requestEnd(int exitCode) {
    ended = true;
    code = exitCode;
    for (QWidget* window : topLevelWidgets())
        window->hide();
    exit(exitCode);
}

namespace {

void endProgram(int exitCode) {
    if (Application* application = Application::instance())
        application->requestEnd(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

} // namespace

void Application::runHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        endProgram(end.exitCode());
    } catch (const std::exception& error) {
        Messages::showError(QString::fromUtf8(error.what()));
    } catch (...) {
        Messages::showError(QStringLiteral("Неизвестная ошибка"));
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // F1 opens the help topic of the control with the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        bool shown = true; // a help request that failed has shown its box
        runHandler([&] { shown = HelpContext::showFor(QApplication::focusWidget()); });
        // When no help was shown, F1 goes on to the normal dispatch like any other key.
        if (shown)
            return true;
    }
    // Stays true if the dispatch threw, so the failed event counts as handled.
    bool handled = true;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
