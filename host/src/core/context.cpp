/*
 * Builds the application Context from fixed settings and kBuildInfo. It reports every problem as a
 * bad_configuration Result instead of throwing. The grants come from make_grants, so a duplicate
 * in the grant table stops the build.
 */
#include "core/context.hpp"

#include "core/build_info.hpp"
#include "core/default_icon.inc"
#include "core/origin.hpp"

namespace zama {

namespace {
Error bad_configuration(std::string message) {
    return Error{ErrorCode::bad_configuration, std::move(message)};
}
}  // namespace

Result<Context> build_context(const assets::AssetTable& assets) {
    Context c;
    c.identity = {"ZAMA CBT", kBuildInfo.version, "velmo.tutovakivra.cbt"};

    c.window.label = "main";
    c.window.title = "ZAMA CBT";
    c.window.width = 1200;
    c.window.height = 800;
    c.window.fullscreen = true;
    c.window.maximized = true;
    c.window.resizable = false;
    c.window.developer_tools = false;
    c.window.zoom_hotkeys = false;

    c.updater = {kBuildInfo.updater_endpoint, kBuildInfo.updater_public_key, kBuildInfo.self_update};

#ifdef ZAMA_DEVELOPMENT
    c.development = true;
    c.app_origin = std::string(kDevOrigin);
    c.start_url = std::string(kDevOrigin) + "/";
#else
    c.app_origin = std::string(kAppOrigin);
    c.start_url = std::string(kAppOrigin) + "/";
    // Only a build without ZAMA_DEVELOPMENT needs index.html, since only it serves from the table.
    if (!assets.contains("index.html")) return bad_configuration("the embedded asset table has no index.html");
#endif

    auto grants = make_grants(c.window.label, c.app_origin);
    // The grant error is passed on unchanged and already carries bad_configuration.
    if (!grants) return grants.error();
    c.grants = std::move(*grants);

    // The context holds the table by pointer, so the table must outlive it.
    c.assets = &assets;
    c.icon = {32, 32, std::span<const std::uint8_t>(zama_default_icon_rgba, sizeof zama_default_icon_rgba)};
    // 32 * 32 * 4 = 4096 bytes, four bytes per RGBA pixel.
    if (c.icon.rgba.size() != static_cast<std::size_t>(c.icon.width * c.icon.height * 4)) {
        return bad_configuration("the default icon is not a 32x32 RGBA image");
    }
    return c;
}

}  // namespace zama
