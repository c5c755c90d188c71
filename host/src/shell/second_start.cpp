#define G_LOG_DOMAIN "zama-host"
#include "shell/second_start.hpp"

#include <glib-unix.h>
#include <sys/socket.h>

#include "services/single_instance.hpp"

// Last: Xlib's macros (Status, None, ...) would change the project's own names above.
#include <gdk/gdkx.h>

namespace zama::shell {

SecondStartListener::SecondStartListener(Window& window, int listen_fd) : window_(window) {
    if (listen_fd >= 0) source_ = g_unix_fd_add(listen_fd, G_IO_IN, on_ready, this);
}

SecondStartListener::~SecondStartListener() {
    if (source_ != 0) g_source_remove(source_);
}

gboolean SecondStartListener::on_ready(gint fd, GIOCondition, gpointer self) {
    auto* listener = static_cast<SecondStartListener*>(self);
    for (;;) {
        const int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) break;
        const bool open = !listener->window_.closed();
        if (services::answer_second_start(connection, open, [listener] { listener->raise(); })) {
            g_message("a second start was refused; %s", open ? "the window was brought to the front" : "closing");
        }
    }
    return G_SOURCE_CONTINUE;
}

void SecondStartListener::raise() {
    GtkWindow* window = window_.gtk();
    gtk_window_deiconify(window);
    // A window manager that prevents focus stealing takes a request with the server's current
    // time as the user's own.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    const guint32 time = gdk && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_get_server_time(gdk) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(window, time);
}

}  // namespace zama::shell
