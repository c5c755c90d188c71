#pragma once
// Whether the keyboard is with this application: the answer to "has the student left the window?".
#include <gtk/gtk.h>

namespace zama::shell {

// True while the window is active, or while it is inactive only because a popup of the web view
// or the window manager's own key handling has grabbed the keyboard: the X input focus is then
// still on a window of this process. False once another program's window has the keyboard, or
// the window is minimised or hidden. Without X (another GDK backend) the window's own state.
bool keyboard_with_app(GtkWindow* window);

}  // namespace zama::shell
