#define G_LOG_DOMAIN "zama-host"
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <memory>
#include <string>

#include "services/services.hpp"
#include "shell/relay.hpp"
#include "shell/scheme.hpp"

namespace zama::shell {

namespace {

using nlohmann::json;

// Keeping the loop alive this long after the page closes lets a keep-alive request leave.
constexpr guint kQuitGraceMs = 400;

struct Shell {
    const Context* context = nullptr;
    std::unique_ptr<Bridge> bridge;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GdkWindowState state = static_cast<GdkWindowState>(0);
    bool quitting = false;
    int fullscreen_retries = 0;  // requests in a row that the window manager has not honoured yet
};

// The window is configured full screen and the page cannot leave it; when the window manager
// drops the state (or missed the first request while starting) it is asked again, a few times.
constexpr int kFullscreenRetries = 5;

gboolean request_fullscreen(gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    if (shell->window && !shell->quitting && !(shell->state & GDK_WINDOW_STATE_FULLSCREEN) &&
        shell->fullscreen_retries < kFullscreenRetries) {
        ++shell->fullscreen_retries;
        gtk_window_fullscreen(GTK_WINDOW(shell->window));
        g_timeout_add(1000, request_fullscreen, shell);  // check again if nothing changes
    }
    return G_SOURCE_REMOVE;
}

// ---- window and web view queries ---------------------------------------------------------

bool other_window(const json& args, const Shell& shell, const Reply& reply) {
    if (!args.contains("label")) return false;
    if (!args["label"].is_string()) {
        reply(BridgeResult::failure(argument_error("window", "label", "text")));
        return true;
    }
    if (args["label"].get<std::string>() != shell.context->window.label) {
        reply(BridgeResult::failure("window not found"));
        return true;
    }
    return false;
}

json monitor_json(GdkMonitor* m) {
    if (!m) return nullptr;
    GdkRectangle g, w;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    const int s = gdk_monitor_get_scale_factor(m);
    const char* model = gdk_monitor_get_model(m);
    return {{"name", model ? json(model) : json(nullptr)},
            {"size", {{"width", g.width * s}, {"height", g.height * s}}},
            {"position", {{"x", g.x * s}, {"y", g.y * s}}},
            {"workArea",
             {{"size", {{"width", w.width * s}, {"height", w.height * s}}},
              {"position", {{"x", w.x * s}, {"y", w.y * s}}}}},
            {"scaleFactor", s}};
}

Service window_service(Shell& shell) {
    Service s{"window", {}};
    auto query = [&shell](auto fn) {
        return [&shell, fn](const json& args, const Reply& reply) {
            if (other_window(args, shell, reply)) return;
            reply(BridgeResult::success(fn(args)));
        };
    };
    auto flag = [&shell](GdkWindowState bit) { return (shell.state & bit) != 0; };
    GtkWindow* w = GTK_WINDOW(shell.window);
    const WindowConfig& cfg = shell.context->window;
    auto scale = [&shell] { return gtk_widget_get_scale_factor(shell.window); };

    s.commands["title"] = query([w](const json&) { return json(gtk_window_get_title(w)); });
    s.commands["is_fullscreen"] = query([flag](const json&) { return json(flag(GDK_WINDOW_STATE_FULLSCREEN)); });
    s.commands["is_maximized"] = query([flag](const json&) { return json(flag(GDK_WINDOW_STATE_MAXIMIZED)); });
    s.commands["is_minimized"] = query([flag](const json&) { return json(flag(GDK_WINDOW_STATE_ICONIFIED)); });
    s.commands["is_focused"] = query([w](const json&) { return json(gtk_window_is_active(w) != FALSE); });
    s.commands["is_visible"] =
        query([&shell](const json&) { return json(gtk_widget_get_visible(shell.window) != FALSE); });
    s.commands["is_decorated"] = query([w](const json&) { return json(gtk_window_get_decorated(w) != FALSE); });
    s.commands["is_closable"] = query([w](const json&) { return json(gtk_window_get_deletable(w) != FALSE); });
    s.commands["is_enabled"] =
        query([&shell](const json&) { return json(gtk_widget_is_sensitive(shell.window) != FALSE); });
    // The configured rule: the user cannot resize the window (it is kept full screen).
    s.commands["is_resizable"] = query([&cfg](const json&) { return json(cfg.resizable); });
    s.commands["is_maximizable"] = query([&cfg](const json&) { return json(cfg.maximizable); });
    s.commands["is_minimizable"] = query([&cfg](const json&) { return json(cfg.minimizable); });
    s.commands["is_always_on_top"] = query([&cfg](const json&) { return json(cfg.always_on_top); });
    s.commands["scale_factor"] = query([scale](const json&) { return json(scale()); });
    s.commands["get_all_windows"] = query([&cfg](const json&) { return json::array({cfg.label}); });
    s.commands["theme"] = query([](const json&) {
        gboolean dark = FALSE;
        gchar* theme = nullptr;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
                     nullptr);
        const bool is_dark = dark || (theme && std::strstr(theme, "dark")) || (theme && std::strstr(theme, "Dark"));
        g_free(theme);
        return json(is_dark ? "dark" : "light");
    });
    s.commands["inner_size"] = query([w, scale](const json&) {
        int width = 0, height = 0;
        gtk_window_get_size(w, &width, &height);
        return json{{"width", width * scale()}, {"height", height * scale()}};
    });
    s.commands["outer_size"] = query([&shell, scale](const json&) {
        GdkRectangle r{0, 0, 0, 0};
        if (GdkWindow* gw = gtk_widget_get_window(shell.window)) gdk_window_get_frame_extents(gw, &r);
        return json{{"width", r.width * scale()}, {"height", r.height * scale()}};
    });
    s.commands["inner_position"] = query([&shell, scale](const json&) {
        int x = 0, y = 0;
        if (GdkWindow* gw = gtk_widget_get_window(shell.window)) gdk_window_get_origin(gw, &x, &y);
        return json{{"x", x * scale()}, {"y", y * scale()}};
    });
    s.commands["outer_position"] = query([&shell, scale](const json&) {
        GdkRectangle r{0, 0, 0, 0};
        if (GdkWindow* gw = gtk_widget_get_window(shell.window)) gdk_window_get_frame_extents(gw, &r);
        return json{{"x", r.x * scale()}, {"y", r.y * scale()}};
    });
    s.commands["current_monitor"] = query([&shell](const json&) {
        GdkWindow* gw = gtk_widget_get_window(shell.window);
        return gw ? monitor_json(gdk_display_get_monitor_at_window(gdk_display_get_default(), gw)) : json(nullptr);
    });
    s.commands["primary_monitor"] = query([](const json&) {
        GdkDisplay* d = gdk_display_get_default();
        GdkMonitor* m = gdk_display_get_primary_monitor(d);
        if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
        return monitor_json(m);
    });
    s.commands["available_monitors"] = query([](const json&) {
        GdkDisplay* d = gdk_display_get_default();
        json list = json::array();
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
            list.push_back(monitor_json(gdk_display_get_monitor(d, i)));
        return list;
    });
    s.commands["cursor_position"] = query([scale](const json&) {
        int x = 0, y = 0;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
            gdk_device_get_position(pointer, nullptr, &x, &y);
        return json{{"x", x * scale()}, {"y", y * scale()}};
    });
    s.commands["monitor_from_point"] = [&shell](const json& args, const Reply& reply) {
        if (other_window(args, shell, reply)) return;
        for (const char* key : {"x", "y"}) {
            if (!args.contains(key) || !args[key].is_number()) {
                return reply(BridgeResult::failure(argument_error("monitor_from_point", key, "a number")));
            }
        }
        GdkDisplay* d = gdk_display_get_default();
        const int x = static_cast<int>(args["x"].get<double>()), y = static_cast<int>(args["y"].get<double>());
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
            GdkMonitor* m = gdk_display_get_monitor(d, i);
            GdkRectangle g;
            gdk_monitor_get_geometry(m, &g);
            const int sc = gdk_monitor_get_scale_factor(m);
            if (x >= g.x * sc && x < (g.x + g.width) * sc && y >= g.y * sc && y < (g.y + g.height) * sc) {
                return reply(BridgeResult::success(monitor_json(m)));
            }
        }
        reply(BridgeResult::success(nullptr));
    };
    return s;
}

Service webview_service(Shell& shell) {
    Service s{"webview", {}};
    const std::string label = shell.context->window.label;
    s.commands["get_all_webviews"] = [label](const json&, const Reply& reply) {
        reply(BridgeResult::success(json::array({{{"label", label}, {"windowLabel", label}}})));
    };
    s.commands["webview_position"] = [&shell](const json&, const Reply& reply) {
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(shell.view), &a);
        const int sc = gtk_widget_get_scale_factor(shell.window);
        reply(BridgeResult::success({{"x", a.x * sc}, {"y", a.y * sc}}));
    };
    s.commands["webview_size"] = [&shell](const json&, const Reply& reply) {
        const int sc = gtk_widget_get_scale_factor(shell.window);
        reply(BridgeResult::success({{"width", gtk_widget_get_allocated_width(GTK_WIDGET(shell.view)) * sc},
                                     {"height", gtk_widget_get_allocated_height(GTK_WIDGET(shell.view)) * sc}}));
    };
    return s;
}

// ---- bridge messages -----------------------------------------------------------------------

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    std::string text;
    if (jsc_value_is_string(value)) {
        gchar* s = jsc_value_to_string(value);
        text = s ? s : "";
        g_free(s);
    }
    Sender sender;
    sender.window = shell->context->window.label;
    const char* uri = webkit_web_view_get_uri(shell->view);
    sender.origin = origin_of(uri ? uri : "");
    sender.top_frame = true;  // the relay runs in the top frame only

    webkit_script_message_reply_ref(reply);
    auto* jsc = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    shell->bridge->handle(sender, text, [reply, jsc](BridgeResult result) {
        if (result.ok) {
            const std::string body = result.value.dump();
            JSCValue* answer = jsc_value_new_string(jsc, body.c_str());
            webkit_script_message_reply_return_value(reply, answer);
            g_object_unref(answer);
        } else {
            webkit_script_message_reply_return_error_message(reply, result.error.c_str());
        }
        webkit_script_message_reply_unref(reply);
        g_object_unref(jsc);
    });
    return TRUE;
}

// Hands one message to a page channel: the payload is an argument of the call, never spliced
// into script text, and calls on one view run in the order they were made.
void emit(Shell& shell, long channel, const json& message) {
    if (!shell.view || shell.quitting) return;
    const std::string detail = json{{"channel", channel}, {"message", message}}.dump();
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "detail", "s", detail.c_str());
    webkit_web_view_call_async_javascript_function(
        shell.view, "window.dispatchEvent(new CustomEvent('zama-host:event', { detail })); return null;", -1,
        g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- navigation, menus, zoom, closing -----------------------------------------------------

bool allowed_uri(const Shell& shell, const char* uri) {
    if (!uri) return false;
    if (g_str_has_prefix(uri, "about:")) return true;
    return origin_of(uri) == shell.context->app_origin;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!allowed_uri(*shell, uri)) {
            g_message("refused navigation away from the app");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

gboolean quit_loop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void close_window(Shell* shell) {
    if (shell->quitting) return;
    shell->quitting = true;
    if (shell->window) {
        gtk_widget_hide(shell->window);
        gtk_widget_destroy(shell->window);  // the web view goes with it; its page gets pagehide
        shell->window = nullptr;
    }
    g_timeout_add(kQuitGraceMs, quit_loop, nullptr);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    webkit_web_view_try_close(shell->view);  // runs the page's unload handlers, then emits "close"
    return TRUE;
}

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    shell->state = event->new_window_state;
    if (shell->context->window.fullscreen) {
        if (shell->state & GDK_WINDOW_STATE_FULLSCREEN) {
            shell->fullscreen_retries = 0;
        } else if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
            g_timeout_add(250, request_fullscreen, shell);
        }
    }
    // A window with fixed size hints is not stretched to the screen by a window manager, so the
    // size lock applies only while the window is neither full screen nor maximised.
    const bool covers = (shell->state & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED)) != 0;
    gtk_window_set_resizable(GTK_WINDOW(widget), covers || shell->context->window.resizable);
    return FALSE;
}

#ifdef ZAMA_TEST_AUTOMATION
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, shell->context->identity.product_name.c_str());
    webkit_application_info_set_version(info, 1, 0, 2);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), shell);
}
#endif

std::string user_dir(const char* base, const std::string& identifier) {
    gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
    std::string out(path);
    g_free(path);
    return out;
}

}  // namespace

int run(const Context& context, const AppBuilder& builder, int argc, char** argv) {
    bool automation = false;
#ifdef ZAMA_TEST_AUTOMATION
    for (int i = 1; i < argc; ++i) automation = automation || std::strcmp(argv[i], "--automation") == 0;
#endif
    if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("cannot open the display");

    Shell shell;
    shell.context = &context;
    shell.bridge =
        std::make_unique<Bridge>(context.grants, [](const std::string& line) { g_message("%s", line.c_str()); });
    if (builder.commands) builder.commands(*shell.bridge);

    // Local and session storage live under the user's data directory, named by the identifier.
    const std::string data_dir = user_dir(g_get_user_data_dir(), context.identity.identifier);
    const std::string cache_dir = user_dir(g_get_user_cache_dir(), context.identity.identifier);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (!context.development) register_app_scheme(web_context, context);
#ifdef ZAMA_TEST_AUTOMATION
    if (automation) {
        webkit_web_context_set_automation_allowed(web_context, TRUE);
        g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), &shell);
    }
#endif

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                     G_CALLBACK(on_script_message), &shell);
    const std::string pattern = context.app_origin + "/*";
    const char* allow[] = {pattern.c_str(), nullptr};
    WebKitUserScript* relay =
        webkit_user_script_new_for_world(kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);

    const WindowConfig& cfg = context.window;
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, cfg.developer_tools);
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    webkit_settings_set_enable_javascript(settings, cfg.scripts);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

    shell.view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content,
                                     "settings", settings, "is-controlled-by-automation", automation, nullptr));
    g_object_unref(settings);
    g_object_unref(content);

    // Registered in order: the application's plug-in services, then the shell's own queries.
    const EventSink events = [&shell](long channel, const json& message) { emit(shell, channel, message); };
    for (const auto& make : builder.services) shell.bridge->add_service(make(context, events));
    shell.bridge->add_service(services::app_info(context.identity, std::to_string(webkit_get_major_version()) + "." +
                                                                       std::to_string(webkit_get_minor_version()) +
                                                                       "." +
                                                                       std::to_string(webkit_get_micro_version())));

    g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
    g_signal_connect(shell.view, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    g_signal_connect(
        shell.view, "create",
        G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }), nullptr);
    g_signal_connect(shell.view, "notify::zoom-level", G_CALLBACK(+[](GObject* view, GParamSpec*, gpointer) {
                         if (webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view)) != 1.0) {
                             webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), 1.0);
                         }
                     }),
                     nullptr);
    g_signal_connect(shell.view, "close",
                     G_CALLBACK(+[](WebKitWebView*, gpointer data) { close_window(static_cast<Shell*>(data)); }),
                     &shell);
    g_signal_connect(shell.view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
                         g_warning("the page's process ended; reloading the page");
                         webkit_web_view_reload(view);
                     }),
                     nullptr);

    shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(shell.window);
    gtk_window_set_title(window, cfg.title.c_str());
    gtk_window_set_default_size(window, cfg.width, cfg.height);
    gtk_window_set_decorated(window, cfg.decorations);
    gtk_window_set_deletable(window, cfg.closable);
    gtk_window_set_keep_above(window, cfg.always_on_top);
    gtk_window_set_accept_focus(window, TRUE);
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_data(context.icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, context.icon.width,
                                 context.icon.height, context.icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &shell);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &shell);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* s = static_cast<Shell*>(data);
                         s->window = nullptr;
                         close_window(s);
                     }),
                     &shell);

    shell.bridge->add_service(window_service(shell));
    shell.bridge->add_service(webview_service(shell));

    if (cfg.maximized) gtk_window_maximize(window);
    if (cfg.fullscreen) gtk_window_fullscreen(window);
    gtk_widget_show_all(shell.window);
    if (cfg.fullscreen) g_timeout_add(1000, request_fullscreen, &shell);
    gtk_widget_grab_focus(GTK_WIDGET(shell.view));
    webkit_web_view_load_uri(shell.view, context.start_url.c_str());

    gtk_main();
    g_object_unref(web_context);
    return 0;
}

}  // namespace zama::shell
