#define G_LOG_DOMAIN "zama-host"
#include "shell/window_watch.hpp"

namespace zama::shell {

namespace {
using nlohmann::json;
}  // namespace

WindowWatch::WindowWatch(Window& window, HostEvents& events) : window_(window), events_(events) {
    // The top-level window's own "is-active" is the truth here: the page's blur and focus also
    // fire when the web view hands the keyboard to a popup of its own (a <select>'s list is a
    // separate GTK window), and its visibility stays "visible" under another program's window.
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
    active_.disconnect();
    load_.disconnect();
    crash_.disconnect();
    window_.set_close_hold({});
    events_.on_page_event(std::string(kPaperRunningEvent), {});
}

void WindowWatch::on_active(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<WindowWatch*>(self);
    const bool focused = gtk_window_is_active(w->window_.gtk()) != FALSE;
    w->events_.emit(kWindowFocusEvent, json{{"focused", focused}});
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
