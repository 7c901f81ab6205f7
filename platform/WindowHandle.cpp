/*
 * One process-wide flag: open sets it, close clears it, areOpen reads it.
 */
#include "platform/WindowHandle.h"

namespace {

bool windowsOpen = false;

} // namespace

void WindowHandles::open() { windowsOpen = true; }

void WindowHandles::close() { windowsOpen = false; }

bool WindowHandles::areOpen() { return windowsOpen; }
