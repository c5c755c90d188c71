/*
 * Builds the read-only "window" service, a table of command handlers that answer from the live GTK
 * window, the GDK display or the window configuration. Each handler first passes the request's
 * optional label to other_window, which may reply with an error and stop it; otherwise the handler
 * replies once with JSON. Sizes and positions are turned from GTK's logical units into device
 * pixels by multiplying by a scale factor. The handlers keep the Window pointer and the config
 * reference, so both must stay alive while the service is used.
 */
#include "shell/window_queries.hpp"

#include <cstring>
#include <string>

#include "core/arguments.hpp"
#include "shell/keyboard_focus.hpp"

namespace zama::shell {

namespace {
using nlohmann::json;

// A query may name its window; there is only "main".
bool other_window(const json& args, const WindowConfig& config, const Reply& reply) {
    // Returns true only when it has already replied with an error, so the caller must stop. With
    // no label, or with the configured one, the query goes on.
    if (!args.contains("label")) return false;
    if (!args["label"].is_string()) {
        reply(argument_error("window", "label", "text"));
        return true;
    }
    if (args["label"].get<std::string>() != config.label) {
        reply(Error{ErrorCode::not_found, "window not found"});
        return true;
    }
    return false;
}

// A null monitor gives JSON null. Every rectangle is scaled: a 1920x1080 monitor at logical (1920,
// 0) with scale 2 reports size 3840x2160 at (3840, 0).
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

// Returns the first monitor whose scaled rectangle holds the point, with the right and bottom
// edges left out. At scale 2, a monitor at x 0 with width 1280 covers x 0 to 2559, so x 2560 falls
// to another monitor, or to none and nullptr.
GdkMonitor* monitor_at(int x, int y) {
    GdkDisplay* d = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
        GdkMonitor* m = gdk_display_get_monitor(d, i);
        GdkRectangle g;
        gdk_monitor_get_geometry(m, &g);
        const int sc = gdk_monitor_get_scale_factor(m);
        if (x >= g.x * sc && x < (g.x + g.width) * sc && y >= g.y * sc && y < (g.y + g.height) * sc) return m;
    }
    return nullptr;
}

// Dark when the prefer-dark setting is on or the theme name contains "dark" or "Dark" anywhere, so
// Adwaita-dark counts. g_autofree frees theme on return.
bool dark_theme() {
    gboolean prefer_dark = FALSE;
    g_autofree gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme, nullptr);
    return prefer_dark || (theme && (std::strstr(theme, "dark") || std::strstr(theme, "Dark")));
}
}  // namespace

Service window_queries(const Window& window, const WindowConfig& config) {
    Service s{"window", {}};
    // Every query answers with fn(), after checking the window it names.
    auto query = [&config](auto fn) {
        // fn takes no arguments, so apart from label the query's args are ignored.
        return [&config, fn](const json& args, const Reply& reply) {
            if (other_window(args, config, reply)) return;
            reply(fn());
        };
    };
    const Window* w = &window;
    auto widget = [w] { return GTK_WIDGET(w->gtk()); };
    auto scale = [widget] { return gtk_widget_get_scale_factor(widget()); };
    auto frame = [widget] {
        GdkRectangle r{0, 0, 0, 0};
        // Before the widget has a GdkWindow the frame stays all zero, so outer_size and
        // outer_position answer zeros.
        if (GdkWindow* gw = gtk_widget_get_window(widget())) gdk_window_get_frame_extents(gw, &r);
        return r;
    };

    s.commands["title"] = query([w] { return json(gtk_window_get_title(w->gtk())); });
    s.commands["is_fullscreen"] = query([w] { return json(w->has_state(GDK_WINDOW_STATE_FULLSCREEN)); });
    s.commands["is_maximized"] = query([w] { return json(w->has_state(GDK_WINDOW_STATE_MAXIMIZED)); });
    s.commands["is_minimized"] = query([w] { return json(w->has_state(GDK_WINDOW_STATE_ICONIFIED)); });
    // Whether the keyboard is with the application, a grab of its own popup or of the window
    // manager's key handling included (the page asks this when a paper opens).
    s.commands["is_focused"] = query([w] { return json(keyboard_with_app(w->gtk())); });
    s.commands["is_visible"] = query([widget] { return json(gtk_widget_get_visible(widget()) != FALSE); });
    s.commands["is_decorated"] = query([w] { return json(gtk_window_get_decorated(w->gtk()) != FALSE); });
    s.commands["is_closable"] = query([w] { return json(gtk_window_get_deletable(w->gtk()) != FALSE); });
    s.commands["is_enabled"] = query([widget] { return json(gtk_widget_is_sensitive(widget()) != FALSE); });
    // The configured rule: the user cannot resize the window (it is kept full screen).
    s.commands["is_resizable"] = query([&config] { return json(config.resizable); });
    // These flags, like is_always_on_top, report the configuration, not what the window manager
    // currently allows.
    s.commands["is_maximizable"] = query([&config] { return json(config.maximizable); });
    s.commands["is_minimizable"] = query([&config] { return json(config.minimizable); });
    s.commands["is_always_on_top"] = query([&config] { return json(config.always_on_top); });
    s.commands["scale_factor"] = query([scale] { return json(scale()); });
    s.commands["get_all_windows"] = query([&config] { return json::array({config.label}); });
    s.commands["theme"] = query([] { return json(dark_theme() ? "dark" : "light"); });
    s.commands["inner_size"] = query([w, scale] {
        int width = 0, height = 0;
        gtk_window_get_size(w->gtk(), &width, &height);
        return json{{"width", width * scale()}, {"height", height * scale()}};
    });
    s.commands["outer_size"] = query([frame, scale] {
        const GdkRectangle r = frame();
        return json{{"width", r.width * scale()}, {"height", r.height * scale()}};
    });
    s.commands["inner_position"] = query([widget, scale] {
        int x = 0, y = 0;
        if (GdkWindow* gw = gtk_widget_get_window(widget())) gdk_window_get_origin(gw, &x, &y);
        return json{{"x", x * scale()}, {"y", y * scale()}};
    });
    s.commands["outer_position"] = query([frame, scale] {
        const GdkRectangle r = frame();
        return json{{"x", r.x * scale()}, {"y", r.y * scale()}};
    });
    s.commands["current_monitor"] = query([widget] {
        GdkWindow* gw = gtk_widget_get_window(widget());
        return gw ? monitor_json(gdk_display_get_monitor_at_window(gdk_display_get_default(), gw)) : json(nullptr);
    });
    s.commands["primary_monitor"] = query([] {
        GdkDisplay* d = gdk_display_get_default();
        GdkMonitor* m = gdk_display_get_primary_monitor(d);
        // With no primary monitor set, the first one stands in; with no monitors at all the answer
        // is null.
        if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
        return monitor_json(m);
    });
    s.commands["available_monitors"] = query([] {
        GdkDisplay* d = gdk_display_get_default();
        json list = json::array();
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
            list.push_back(monitor_json(gdk_display_get_monitor(d, i)));
        return list;
    });
    // Scales by the window's factor, not by that of the monitor under the pointer, and answers 0,
    // 0 when there is no seat or pointer.
    s.commands["cursor_position"] = query([scale] {
        int x = 0, y = 0;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
            gdk_device_get_position(pointer, nullptr, &x, &y);
        return json{{"x", x * scale()}, {"y", y * scale()}};
    });
    // Written out rather than through query because it reads x and y from args. Each failing check
    // replies with its error and returns, so every path sends one reply.
    s.commands["monitor_from_point"] = [&config](const json& args, const Reply& reply) {
        if (other_window(args, config, reply)) return;
        const auto x = screen_coordinate(args, "x", "monitor_from_point");
        if (!x) return reply(x.error());
        const auto y = screen_coordinate(args, "y", "monitor_from_point");
        if (!y) return reply(y.error());
        // The point is compared against scaled rectangles, so it is taken in device pixels; a
        // point on no monitor answers null.
        reply(monitor_json(monitor_at(*x, *y)));
    };
    return s;
}

}  // namespace zama::shell
