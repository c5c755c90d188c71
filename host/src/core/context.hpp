#pragma once
// The compiled-in configuration of the application: identity, the one window, security,
// service settings, the bridge grants, the embedded asset table and the default icon.
#include <cstdint>
#include <span>
#include <string>

#include "assets/asset_table.hpp"
#include "base/result.hpp"
#include "core/grants.hpp"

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
    bool self_update = true;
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

// Builds and checks the context; fails with bad_configuration when something it needs is
// missing (the page skeleton, a consistent grant table, the icon).
Result<Context> build_context(const assets::AssetTable& assets);

}  // namespace zama
