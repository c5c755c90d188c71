#define G_LOG_DOMAIN "zama-host"
#include "shell/window_watch.hpp"

#include "shell/keyboard_focus.hpp"

namespace zama::shell {

namespace {
using nlohmann::json;

// While the window is inactive but the keyboard is still this program's, it is looked at again
// this often: the keyboard may move to another program during a grab without a focus event here.
constexpr guint kRecheckMs = 150;
}  // namespace

WindowWatch::WindowWatch(Window& window, HostEvents& events) : window_(window), events_(events) {
    // The top-level window's "is-active" says when to look, the X input focus whether the
    // keyboard really left: the page's visibility stays "visible" under another program's window,
    // and "is-active" (like the page's blur) also drops while a popup of the web view or the window
    // manager's own key handling holds the keyboard.
    active_ = Connection(window.gtk(), "notify::is-active", G_CALLBACK(on_active), this);
    load_ = Connection(window.view(), "load-changed", G_CALLBACK(on_load), this);
    crash_ = Connection(window.view(), "web-process-terminated", G_CALLBACK(on_crash), this);
    events.on_page_event(std::string(kPaperRunningEvent), [this](const json& payload) {
        paper_running_ = payload.is_object() && payload.contains("running") && payload["running"].is_boolean() &&
                         payload["running"].get<bool>();
    });
    window.set_close_hold([this] {
        if (!paper_running_) return false;
        g_message("a close request was held: a paper is running");
        events_.emit(kCloseHeldEvent, json::object());
        return true;
    });
}

WindowWatch::~WindowWatch() {
    recheck_.cancel();
    active_.disconnect();
    load_.disconnect();
    crash_.disconnect();
    window_.set_close_hold({});
    events_.on_page_event(std::string(kPaperRunningEvent), {});
}

void WindowWatch::on_active(GObject*, GParamSpec*, gpointer self) {
    static_cast<WindowWatch*>(self)->check();
}

void WindowWatch::check() {
    if (window_.closed()) return;
    const bool active = gtk_window_is_active(window_.gtk()) != FALSE;
    const bool focused = active || keyboard_with_app(window_.gtk());
    if (focused != reported_focused_) {
        reported_focused_ = focused;
        g_debug("the window %s the keyboard", focused ? "has" : "lost");
        events_.emit(kWindowFocusEvent, json{{"focused", focused}});
    }
    if (!active && focused) {
        recheck_.start(kRecheckMs, [this] { check(); });
    } else {
        recheck_.cancel();
    }
}

// A new page (a reload, the page process restarted) starts with no listener and no paper: the
// one that listened and said a paper ran has gone, and the new one says so again if it does.
void WindowWatch::on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<WindowWatch*>(self)->forget_page();
}

void WindowWatch::on_crash(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<WindowWatch*>(self)->forget_page();
}

void WindowWatch::forget_page() {
    events_.reset();
    paper_running_ = false;
}

}  // namespace zama::shell
