/*
 * Drives a single timer: start schedules the first check, on_state records the reported state, and
 * check asks for full screen again, every second, until the window manager reports it or kRequests
 * requests go unanswered. stop cancels the timer and keeps it from starting again.
 */
#include "shell/fullscreen_keeper.hpp"

namespace zama::shell {

namespace {
constexpr guint kFirstCheckMs = 1000;
constexpr guint kAfterDropMs = 250;
constexpr guint kRecheckMs = 1000;
}  // namespace

void FullscreenKeeper::start() {
    check_after(kFirstCheckMs);
}

void FullscreenKeeper::on_state(GdkWindowState state, GdkWindowState changed) {
    // A report with full screen resets the count of unanswered requests.
    fullscreen_ = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (fullscreen_) {
        unanswered_ = 0;
    } else if (changed & GDK_WINDOW_STATE_FULLSCREEN) {
        // A change that drops full screen checks again after 250 ms; reports that leave the
        // full-screen bit unchanged schedule nothing.
        check_after(kAfterDropMs);
    }
}

void FullscreenKeeper::stop() {
    stopped_ = true;
    timer_.cancel();
}

void FullscreenKeeper::check_after(guint milliseconds) {
    // Once stopped, a late on_state cannot restart the timer.
    if (!stopped_) timer_.start(milliseconds, [this] { check(); });
}

void FullscreenKeeper::check() {
    // After five unanswered requests, checks do nothing until a full-screen report resets the
    // count.
    if (fullscreen_ || unanswered_ >= kRequests) return;
    ++unanswered_;
    gtk_window_fullscreen(window_);
    check_after(kRecheckMs);  // and again if nothing changes
}

}  // namespace zama::shell
