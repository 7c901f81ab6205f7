// A window of the program that is made when it is first needed rather than at start. Its global name
// reads like a pointer to the one window (Form3->Edit1, Form3.get()); the window is made on first use
// while the program's windows are open, and never again once they are closed. A window that nobody
// has opened yet costs nothing at start and holds nothing.
#pragma once

#include <QtGlobal>

// Whether the program's windows are open: between the start-up's creation of the main window and the
// end's destruction of them all. Outside that time (and in tests that make a window by hand) a
// window that does not exist stays unmade.
class WindowHandles {
public:
    static void open();
    static void close();
    static bool areOpen();
};

template <class Window>
class WindowHandle {
public:
    constexpr WindowHandle() = default;
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    // The window, made now if it does not exist yet and the windows are open; null otherwise.
    Window* get() {
        if (!window && WindowHandles::areOpen())
            make();
        return window;
    }
    Window* operator->() {
        Window* made = get();
        Q_ASSERT(made);
        return made;
    }
    // The window only if it exists already: for work that a window not yet made will do itself
    // when it is made (lists it fills on opening, sizes it takes on creation).
    Window* existing() const { return window; }

    bool operator==(const Window* other) const { return window == other; }

    // The window's constructor names itself here; its destructor clears the name.
    WindowHandle& operator=(Window* made) {
        window = made;
        return *this;
    }
    // Work that every newly made window needs from the rest of the program (its size, say).
    void setOnMade(void (*hook)(Window*)) { onMade = hook; }
    void destroy() {
        Window* gone = window;
        window = nullptr;
        delete gone;
    }

private:
    void make() {
        window = new Window;
        if (onMade)
            onMade(window);
    }

    Window* window = nullptr;
    void (*onMade)(Window*) = nullptr;
};
