/*
 * Picks the GPU or software drawing path from the override variable or the DRM device folder's
 * entries, and on the software path sets WebKit's variable that turns its DMA-BUF renderer off.
 */
#include "services/renderer.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace zama::services {

Renderer choose_renderer(const std::vector<std::string>& dri_entries, std::string_view override_value) {
    if (override_value == "gpu") return Renderer::gpu;
    if (override_value == "software") return Renderer::software;
    // rfind from position 0 tests for the prefix only, so {"card0", "renderD128"} gives gpu and
    // {"card0"} alone gives software.
    const bool render_node = std::any_of(dri_entries.begin(), dri_entries.end(),
                                         [](const std::string& name) { return name.rfind("renderD", 0) == 0; });
    return render_node ? Renderer::gpu : Renderer::software;
}

std::vector<std::string> dri_entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form never throws; an error stops the listing and keeps the names read so
    // far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

Renderer prepare_renderer() {
    const char* override_value = std::getenv(kRendererVariable);
    const Renderer renderer = choose_renderer(dri_entries(), override_value ? override_value : "");
    if (renderer == Renderer::software) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
    return renderer;
}

const char* renderer_name(Renderer renderer) {
    return renderer == Renderer::gpu ? "gpu" : "software";
}

}  // namespace zama::services
