/*
 * Builds the compiled-in application Context and the list of bridge commands the page may call,
 * and throws ContextError when a required piece is missing or inconsistent. granted_commands
 * assembles the "plugin:<service>|<name>" strings once. build_context copies them into Grants
 * together with the window label and app origin, and Grants::check later compares each message's
 * window, origin, frame and command against those. origin_of reduces a URI to the scheme-and-host
 * form the grants store.
 */
#include "context.hpp"

#include "default_icon.inc"

#ifndef ZAMA_UPDATER_ENDPOINT
#define ZAMA_UPDATER_ENDPOINT ""
#endif
#ifndef ZAMA_UPDATER_PUBKEY
#define ZAMA_UPDATER_PUBKEY ""
#endif

namespace zama {

namespace {
// Appends one entry per command; service "app" and command "version" give "plugin:app|version". No
// duplicate check happens here.
void add(std::vector<std::string>& out, std::string_view service, std::initializer_list<std::string_view> commands) {
    for (auto c : commands) out.push_back("plugin:" + std::string(service) + "|" + std::string(c));
}
}  // namespace

const std::vector<std::string>& granted_commands() {
    // The lambda runs once, on the first call. The function-local static keeps the list for the
    // rest of the program, so every caller gets the same vector by reference.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        add(v, "app",
            {"version", "name", "shell_version", "identifier", "bundle_type", "supports_multiple_windows",
             "register_listener", "remove_listener"});
        add(v, "event", {"emit", "emit_to", "listen", "unlisten"});
        add(v, "image", {"new", "from_bytes", "from_path", "rgba", "size"});
        add(v, "menu",
            {"new",
             "get",
             "append",
             "prepend",
             "insert",
             "remove",
             "remove_at",
             "items",
             "popup",
             "create_default",
             "set_as_app_menu",
             "set_as_window_menu",
             "set_as_help_menu_for_nsapp",
             "set_as_windows_menu_for_nsapp",
             "text",
             "set_text",
             "is_enabled",
             "set_enabled",
             "set_accelerator",
             "is_checked",
             "set_checked",
             "set_icon"});
        add(v, "path",
            {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"});
        add(v, "resources", {"close"});
        add(v, "tray",
            {"new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
             "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
             "set_visible"});
        add(v, "webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"});
        add(v, "window",
            {"available_monitors",
             "current_monitor",
             "primary_monitor",
             "monitor_from_point",
             "cursor_position",
             "get_all_windows",
             "inner_position",
             "outer_position",
             "inner_size",
             "outer_size",
             "scale_factor",
             "theme",
             "title",
             "activity_name",
             "scene_identifier",
             "is_always_on_top",
             "is_closable",
             "is_decorated",
             "is_enabled",
             "is_focused",
             "is_fullscreen",
             "is_maximizable",
             "is_maximized",
             "is_minimizable",
             "is_minimized",
             "is_resizable",
             "is_visible",
             "internal_toggle_maximize"});
        add(v, "updater", {"check", "download", "install", "download_and_install"});
        add(v, "process", {"restart"});
        add(v, "opener", {"open_url", "reveal_item_in_dir"});
        return v;
    }();
    return list;
}

// The tests run in a fixed order and the first failure is the answer. A sub-frame message from the
// right window and origin reports sub_frame even if its command is not granted either.
GrantCheck Grants::check(std::string_view window, std::string_view sender_origin, bool top_frame,
                         std::string_view command) const {
    if (window != window_label) return GrantCheck::other_window;
    if (sender_origin != origin) return GrantCheck::other_origin;
    if (!top_frame) return GrantCheck::sub_frame;
    if (!commands.contains(command)) return GrantCheck::not_granted;
    return GrantCheck::granted;
}

std::string origin_of(std::string_view uri) {
    auto colon = uri.find("://");
    // Text with no "://", or starting with it, has no scheme, so the empty string comes back.
    if (colon == std::string_view::npos || colon == 0) return {};
    // When no '/', '?' or '#' follows, end is npos and substr keeps the whole text.
    auto end = uri.find_first_of("/?#", colon + 3);
    return std::string(uri.substr(0, end));
}

Context build_context(const assets::AssetTable& assets) {
    Context c;
    c.identity = {"ZAMA CBT", "1.0.2", "velmo.tutovakivra.cbt"};

    c.window.label = "main";
    c.window.title = "ZAMA CBT";
    c.window.width = 1200;
    c.window.height = 800;
    c.window.fullscreen = true;
    c.window.maximized = true;
    c.window.resizable = false;
    c.window.developer_tools = false;
    c.window.zoom_hotkeys = false;

    // Both are empty strings when the build defines neither macro.
    c.updater = {ZAMA_UPDATER_ENDPOINT, ZAMA_UPDATER_PUBKEY};

#ifdef ZAMA_DEVELOPMENT
    c.development = true;
    c.app_origin = std::string(kDevOrigin);
    c.start_url = std::string(kDevOrigin) + "/";
#else
    c.app_origin = std::string(kAppOrigin);
    c.start_url = std::string(kAppOrigin) + "/";
    // Only a build without ZAMA_DEVELOPMENT serves pages from the asset table, so only it requires
    // index.html.
    if (!assets.contains("index.html")) throw ContextError("the embedded asset table has no index.html");
#endif

    c.grants.window_label = c.window.label;
    c.grants.origin = c.app_origin;
    for (const auto& cmd : granted_commands()) c.grants.commands.insert(cmd);
    // The set drops repeated strings, so a set smaller than the list means the table names some
    // command twice.
    if (c.grants.commands.size() != granted_commands().size())
        throw ContextError("duplicate entries in the grant table");

    // The context keeps only a pointer, so the asset table must outlive it.
    c.assets = &assets;
    c.icon = {32, 32, std::span<const std::uint8_t>(zama_default_icon_rgba, sizeof zama_default_icon_rgba)};
    // 32 * 32 * 4 = 4096 bytes, four per pixel. An included array of any other size throws.
    if (c.icon.rgba.size() != static_cast<std::size_t>(c.icon.width * c.icon.height * 4)) {
        throw ContextError("the default icon is not a 32x32 RGBA image");
    }
    return c;
}

}  // namespace zama
