/*
 * Holds the fixed list of plugin commands the page may call and turns it into Grants.
 * granted_commands builds the "plugin:<service>|<name>" strings once. make_grants copies them into
 * a set with the window label and origin, and fails on any duplicate. Grants::check then decides
 * each message by testing window, origin, frame and command in that order.
 */
#include "core/grants.hpp"

namespace zama {

namespace {
// Service "tray" and command "set_title" give "plugin:tray|set_title".
void add(std::vector<std::string>& out, std::string_view service, std::initializer_list<std::string_view> commands) {
    for (auto c : commands) out.push_back("plugin:" + std::string(service) + "|" + std::string(c));
}
}  // namespace

const std::vector<std::string>& granted_commands() {
    // The lambda runs once, on the first call. C++ makes that initialisation thread-safe, and
    // every caller shares the same vector by reference.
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

GrantCheck Grants::check(std::string_view window, std::string_view sender_origin, bool top_frame,
                         std::string_view command) const {
    // The first failing test decides, so a message from another window reports other_window
    // whatever its command.
    if (window != window_label) return GrantCheck::other_window;
    if (sender_origin != origin) return GrantCheck::other_origin;
    if (!top_frame) return GrantCheck::sub_frame;
    // The set's std::less<> comparator lets the string_view be looked up without building a
    // std::string.
    if (!commands.contains(command)) return GrantCheck::not_granted;
    return GrantCheck::granted;
}

Result<Grants> make_grants(std::string window_label, std::string origin) {
    Grants grants{std::move(window_label), std::move(origin), {}};
    for (const auto& command : granted_commands()) {
        // insert reports false in .second when the string is already present; a second
        // "plugin:app|version" would end the build here.
        if (!grants.commands.insert(command).second) {
            return Error{ErrorCode::bad_configuration, "duplicate entries in the grant table"};
        }
    }
    return grants;
}

}  // namespace zama
