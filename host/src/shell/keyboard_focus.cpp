#include "shell/keyboard_focus.hpp"

// Xlib's macros (Status, None, ...) would change the project's own names: nothing else here.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace zama::shell {

// A keyboard grab makes GTK report the window inactive (the page's window blur fires too) but
// leaves the X input focus where it was; only another program taking the keyboard, or the window
// minimised or hidden, moves it.
bool keyboard_with_app(GtkWindow* window) {
    if (gtk_window_is_active(window)) return true;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (!GDK_IS_X11_DISPLAY(display)) return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
    if (focus == None || focus == PointerRoot) return false;
    return gdk_x11_window_lookup_for_display(display, focus) != nullptr;
}

}  // namespace zama::shell
