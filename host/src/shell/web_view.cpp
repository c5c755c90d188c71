// Creates the page's web view from fresh settings and its own user content manager, then attaches
// three handlers that use nothing but the view. One suppresses the context menu, one resets any
// zoom change to 1.0, and one reloads the page after its web process ends.
#define G_LOG_DOMAIN "zama-host"
#include "shell/web_view.hpp"

namespace zama::shell {

namespace {
// These handlers use nothing but the view, so they live and go with it.
gboolean no_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    // Returning TRUE keeps WebKit from showing its own menu.
    return TRUE;
}

void hold_zoom(GObject* view, GParamSpec*, gpointer) {
    // The check ends the cycle: the reset emits notify again, and that second call finds 1.0 and
    // does nothing.
    if (webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view)) != 1.0) {
        webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), 1.0);
    }
}

// Each time the process ends, a warning is logged and the page is reloaded rather than left blank.
void reload_after_crash(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
    g_warning("the page's process ended; reloading the page");
    webkit_web_view_reload(view);
}
}  // namespace

Ref<WebKitWebView> make_web_view(WebKitWebContext* web_context, const WindowConfig& config, bool automation) {
    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, config.developer_tools);
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    webkit_settings_set_enable_javascript(settings, config.scripts);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();

    auto view = sink(
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content,
                                     "settings", settings, "is-controlled-by-automation", automation, nullptr)));
    g_signal_connect(view.get(), "context-menu", G_CALLBACK(no_context_menu), nullptr);
    g_signal_connect(view.get(), "notify::zoom-level", G_CALLBACK(hold_zoom), nullptr);
    g_signal_connect(view.get(), "web-process-terminated", G_CALLBACK(reload_after_crash), nullptr);
    return view;
}

}  // namespace zama::shell
