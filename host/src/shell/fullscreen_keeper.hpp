#pragma once
// Keeps a window full screen. The page cannot leave full screen, so when the window manager
// drops the state (or missed the first request while it was starting) the window asks again,
// up to kRequests times in a row without an answer.
#include <gtk/gtk.h>

#include "shell/gobject.hpp"

namespace zama::shell {

class FullscreenKeeper {
  public:
    static constexpr int kRequests = 5;

    // The window must outlive the keeper.
    explicit FullscreenKeeper(GtkWindow* window) : window_(window) {}
    FullscreenKeeper(const FullscreenKeeper&) = delete;
    FullscreenKeeper& operator=(const FullscreenKeeper&) = delete;

    // Checks once the window manager has had a moment to honour the first request.
    void start();
    // The window state as the window manager reports it.
    void on_state(GdkWindowState state, GdkWindowState changed);
    void stop();

  private:
    void check_after(guint milliseconds);
    void check();

    GtkWindow* window_;
    bool fullscreen_ = false;
    bool stopped_ = false;
    int unanswered_ = 0;  // requests in a row the window manager has not honoured yet
    Timeout timer_;
};

}  // namespace zama::shell
