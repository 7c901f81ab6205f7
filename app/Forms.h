// Every window of the program. The main window is made at start; every other window the first time
// it is needed (shown, or asked for by the program), and all are destroyed at the end.
#pragma once

class Forms {
public:
    // Makes the main window, whose creation opens the tables, and lets the other windows be made.
    static void create();
    static void destroy();
};
