#include "app/Forms.h"

#include "app/Unit1.h"
#include "app/Unit12.h"
#include "operations/Unit2.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit5.h"
#include "operations/Unit6.h"
#include "platform/WindowHandle.h"
#include "settings/Unit10.h"
#include "settings/Unit11.h"
#include "settings/Unit13.h"
#include "settings/Unit19.h"
#include "settings/Unit7.h"
#include "settings/Unit9.h"
#include "settings/Unit14.h"
#include "settings/Unit15.h"

namespace {

// A window that follows the screen's size takes it when it is made, as it would have at the next
// command tick, so that it never shows at its first size.
template <class Window>
void fitToScreen(Window*) {
    if (Form1)
        Form1->fitWindows();
}

} // namespace

void Forms::create() {
    Form5.setOnMade(fitToScreen<TForm5>);
    Form14.setOnMade(fitToScreen<TForm14>);
    SetBackupProgress(TForm15::progress());
    WindowHandles::open();
    try {
        new TForm1;
    } catch (...) {
        WindowHandles::close();
        throw;
    }
}

// In the reverse order of a start that had made every window; no window is made any more meanwhile.
void Forms::destroy() {
    WindowHandles::close();
    Form19.destroy();
    SetBackupProgress({});
    Form15.destroy();
    Form14.destroy();
    Form13.destroy();
    Form12.destroy();
    Form11.destroy();
    Form10.destroy();
    Form9.destroy();
    Form7.destroy();
    Form6.destroy();
    Form5.destroy();
    Form4.destroy();
    Form3.destroy();
    Form2.destroy();
    delete Form1;
    Form1 = nullptr;
}
