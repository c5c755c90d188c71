#pragma once
// The one application window with its web view: made from the configuration, kept full
// screen, and closed in two steps so the page's last requests can leave.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "core/context.hpp"
#include "shell/fullscreen_keeper.hpp"
#include "shell/gobject.hpp"

namespace zama::shell {

class Window {
  public:
    // config must outlive the window.
    Window(const WindowConfig& config, const Icon& icon, Ref<WebKitWebView> view);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Maximises, enters full screen, shows the window and puts the focus on the page.
    void show();
    // Closes as the user's close does: the page's unload handlers run, then the window goes and
    // the loop ends after a short grace.
    void close();
    // Asked on every close request of the window manager (Alt+F4, the title bar's close): when
    // it answers true the window stays open. The host's own close (a relaunch) is not asked.
    void set_close_hold(std::function<bool()> hold) { close_hold_ = std::move(hold); }

    GtkWindow* gtk() const { return GTK_WINDOW(window_.get()); }
    WebKitWebView* view() const { return view_.get(); }
    // The state bits as the window manager last reported them.
    bool has_state(GdkWindowState bits) const { return (state_ & bits) != 0; }
    // Once closed the page is gone and the loop is about to end.
    bool closed() const { return closed_; }

  private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void on_view_close(WebKitWebView*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    void finish();

    const WindowConfig& config_;
    Ref<GtkWidget> window_;
    Ref<WebKitWebView> view_;
    GdkWindowState state_ = static_cast<GdkWindowState>(0);
    bool closed_ = false;
    std::function<bool()> close_hold_;
    FullscreenKeeper fullscreen_;
    Timeout quit_;
    Connection delete_, state_event_, view_close_, destroy_;
};

}  // namespace zama::shell
