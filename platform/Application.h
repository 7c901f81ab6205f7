// The application object: Qt's, with the framework's error box around every handler. An exception
// that escapes a handler is shown in the error box and the program goes on; ProgramEnd leaves the
// message loop with its exit code (and is remembered, so a caller outside the loop can see it).
//
// Qt's frames cannot be unwound (its event objects and the state of its dispatch would be lost), so
// the box is shown where the handler is called: a slot is connected through handler(), which runs it
// through runHandler(). The event dispatch keeps the same box for anything that still gets there.
#pragma once

#include <QApplication>

#include <functional>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Set once a handler has asked the program to end.
    bool endRequested() const { return ended; }
    int endCode() const { return code; }
    void requestEnd(int exitCode);
    void clearEndRequest() { ended = false; }

    static Application* instance();

    // Runs one handler: what it throws is shown here (ProgramEnd ends the message loop) and goes no
    // further.
    static void runHandler(const std::function<void()>& body);
    // A slot for QObject::connect that runs `slot` of `receiver` through runHandler; the signal's
    // arguments are passed on.
    template <class Receiver, class... Args>
    static auto handler(Receiver* receiver, void (Receiver::*slot)(Args...)) {
        return [receiver, slot](Args... args) { runHandler([&] { (receiver->*slot)(args...); }); };
    }

private:
    bool ended = false;
    int code = 0;
};
