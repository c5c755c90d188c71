#pragma once
// The running instance's side of a second start: each request on the instance socket brings the
// window to the front (out of a minimised state too) and is answered, on the window's loop.
#include <glib.h>

#include "shell/window.hpp"

namespace zama::shell {

class SecondStartListener {
  public:
    // listen_fd is the instance's listening socket (nothing is listened to when it is -1); the
    // window must outlive the listener.
    SecondStartListener(Window& window, int listen_fd);
    ~SecondStartListener();
    SecondStartListener(const SecondStartListener&) = delete;
    SecondStartListener& operator=(const SecondStartListener&) = delete;

  private:
    static gboolean on_ready(gint fd, GIOCondition, gpointer self);
    void raise();

    Window& window_;
    guint source_ = 0;
};

}  // namespace zama::shell
