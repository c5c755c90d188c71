#pragma once
// Which way the page is drawn, chosen at start from what the machine offers. Without a GPU,
// WebKit's DMA-BUF renderer only adds cost (about 90 MB and 0.4 s to the first screen, measured
// under Xvfb), so the software path turns it off; a machine with a render node keeps it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zama::services {

enum class Renderer { gpu, software };

// The environment variable that overrides the detection: "gpu" or "software" (anything else is
// ignored). Used to measure one kind of machine on the other.
inline constexpr const char* kRendererVariable = "ZAMA_RENDERER";

// From the names in the DRM device folder and the override's value: a render node ("renderD…")
// means a GPU the renderer can use.
Renderer choose_renderer(const std::vector<std::string>& dri_entries, std::string_view override_value);

// The names in `dir` (empty when it is missing or unreadable).
std::vector<std::string> dri_entries(const std::filesystem::path& dir = "/dev/dri");

// Detects and applies the choice; call before WebKit (and any other thread) starts, since the
// DMA-BUF renderer has no setting but an environment variable read when WebKit starts. A value
// the user set already is left alone.
Renderer prepare_renderer();

const char* renderer_name(Renderer renderer);

}  // namespace zama::services
