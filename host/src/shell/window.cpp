#include "shell/window.hpp"

namespace zama::shell {

namespace {
// Keeping the loop alive this long after the page closes lets a keep-alive request leave.
constexpr guint kQuitGraceMs = 400;
}  // namespace

Window::Window(const WindowConfig& config, const Icon& icon, Ref<WebKitWebView> view)
    : config_(config),
      // GTK keeps a toplevel until it is destroyed; this reference keeps the object readable
      // until the Window goes.
      window_(take_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      view_(std::move(view)),
      fullscreen_(GTK_WINDOW(window_.get())) {
    GtkWindow* window = gtk();
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_accept_focus(window, TRUE);
    // The pixels stay with the context for the process's life, so the pixbuf only borrows them.
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                           icon.height, icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_.get()));

    delete_ = Connection(window, "delete-event", G_CALLBACK(on_delete), this);
    state_event_ = Connection(window, "window-state-event", G_CALLBACK(on_state), this);
    destroy_ = Connection(window, "destroy", G_CALLBACK(on_destroy), this);
    view_close_ = Connection(view_.get(), "close", G_CALLBACK(on_view_close), this);
}

Window::~Window() {
    // Cut the callbacks first: destroying the window below must not call back into this.
    delete_.disconnect();
    state_event_.disconnect();
    view_close_.disconnect();
    destroy_.disconnect();
    fullscreen_.stop();
    quit_.cancel();
    if (!closed_) gtk_widget_destroy(window_.get());
}

void Window::show() {
    if (config_.maximized) gtk_window_maximize(gtk());
    if (config_.fullscreen) gtk_window_fullscreen(gtk());
    gtk_widget_show_all(window_.get());
    if (config_.fullscreen) fullscreen_.start();
    gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

void Window::close() {
    // Runs the page's unload handlers first; the view then emits "close".
    if (!closed_) webkit_web_view_try_close(view());
}

gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    if (w->close_hold_ && w->close_hold_()) return TRUE;
    w->close();
    return TRUE;
}

gboolean Window::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->state_ = event->new_window_state;
    if (w->config_.fullscreen) w->fullscreen_.on_state(event->new_window_state, event->changed_mask);
    // A window with fixed size hints is not stretched to the screen by a window manager, so the
    // size lock applies only while the window is neither full screen nor maximised.
    const bool covers =
        w->has_state(static_cast<GdkWindowState>(GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED));
    gtk_window_set_resizable(w->gtk(), covers || w->config_.resizable);
    return FALSE;
}

void Window::on_view_close(WebKitWebView*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    if (w->closed_) return;
    gtk_widget_hide(w->window_.get());
    gtk_widget_destroy(w->window_.get());  // the web view goes with it; its page gets pagehide
}

void Window::on_destroy(GtkWidget*, gpointer self) {
    static_cast<Window*>(self)->finish();
}

void Window::finish() {
    if (closed_) return;
    closed_ = true;
    fullscreen_.stop();
    quit_.start(kQuitGraceMs, [] { gtk_main_quit(); });
}

}  // namespace zama::shell
