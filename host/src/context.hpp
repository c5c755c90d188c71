#pragma once
// The compiled-in configuration of the application: identity, the one window, security,
// service settings, the bridge grants, the embedded asset table and the default icon.
#include <cstdint>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"

namespace zama {

struct Identity {
    std::string product_name;
    std::string version;
    std::string identifier;
};

struct WindowConfig {
    std::string label;
    std::string title;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool maximized = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focused = true;
    bool always_on_top = false;
    bool developer_tools = false;
    bool zoom_hotkeys = false;
    bool drag_drop = true;
    bool scripts = true;
};

struct SecurityConfig {
    // No content-security policy is added to served pages and the file protocol stays off.
    bool add_content_security_policy = false;
    bool file_protocol = false;
};

struct UpdaterConfig {
    std::string endpoint;
    std::string public_key;
};

enum class GrantCheck { granted, other_window, other_origin, sub_frame, not_granted };

struct Grants {
    std::string window_label;
    std::string origin;
    std::set<std::string, std::less<>> commands;

    GrantCheck check(std::string_view window, std::string_view sender_origin, bool top_frame,
                     std::string_view command) const;
};

struct Icon {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;
};

struct Context {
    Identity identity;
    WindowConfig window;
    SecurityConfig security;
    UpdaterConfig updater;
    Grants grants;
    std::string app_origin;    // the origin the page is served from
    std::string start_url;     // what the window loads first
    bool development = false;  // page from the local development server instead of the table
    const assets::AssetTable* assets = nullptr;
    Icon icon;
};

struct ContextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The scheme and host name of the embedded page's origin.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppOrigin = "app://localhost";
inline constexpr std::string_view kDevOrigin = "http://localhost:3001";

// Every command the page in window "main" may call.
const std::vector<std::string>& granted_commands();

// Builds and checks the context; throws ContextError when something it needs is missing.
Context build_context(const assets::AssetTable& assets);

// "scheme://host[:port]" of a URI, or "" when it has none.
std::string origin_of(std::string_view uri);

}  // namespace zama
