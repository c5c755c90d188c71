#pragma once
// What the page cannot see of its own window, told to it through the host's events: the
// top-level window gaining or losing the keyboard (another program's window, Alt+Tab, the window
// minimised or hidden), and a close request of the window manager while a paper runs, which
// leaves the window open. The page says when a paper runs.
#include "core/host_events.hpp"
#include "shell/gobject.hpp"
#include "shell/window.hpp"

namespace zama::shell {

class WindowWatch {
  public:
    // window and events must outlive the watch.
    WindowWatch(Window& window, HostEvents& events);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

  private:
    static void on_active(GObject*, GParamSpec*, gpointer self);
    // Tells the page when the keyboard has gone to another program or come back.
    void check();
    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_crash(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    void forget_page();

    Window& window_;
    HostEvents& events_;
    bool paper_running_ = false;
    bool reported_focused_ = true;
    Timeout recheck_;
    Connection active_, load_, crash_;
};

}  // namespace zama::shell
