// Long file work of the start (reading an archive back, copying it to the second folder) runs on a
// thread of its own while the user-interface thread keeps the progress window painted.
#pragma once

#include <functional>

class BackgroundWork {
public:
    // Runs `work` to its end on another thread, letting window messages other than input run
    // meanwhile; an exception of `work` is raised here.
    static void run(const std::function<void()>& work);
};
