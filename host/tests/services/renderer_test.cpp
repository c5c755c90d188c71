/*
 * Checks choose_renderer against lists of DRM folder entry names plus an override value, and
 * checks dri_entries against a real folder. A renderD entry means a GPU. An override of gpu or
 * software wins, and any other override is ignored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "services/renderer.hpp"
#include "temp_dir.hpp"

namespace {

using zama::services::choose_renderer;
using zama::services::Renderer;

struct Machine {
    const char* what;
    std::vector<std::string> dri;
    const char* override_value;
    Renderer expected;
};

void PrintTo(const Machine& m, std::ostream* os) {
    *os << m.what;
}

class RendererChoice : public ::testing::TestWithParam<Machine> {};

TEST_P(RendererChoice, FromTheRenderNodesAndTheOverride) {
    EXPECT_EQ(choose_renderer(GetParam().dri, GetParam().override_value), GetParam().expected);
}

// A card node without a render node still falls back to software.
INSTANTIATE_TEST_SUITE_P(
    Machines, RendererChoice,
    ::testing::Values(Machine{"no DRM folder", {}, "", Renderer::software},
                      Machine{"a display card without a render node", {"card0", "by-path"}, "", Renderer::software},
                      Machine{"a GPU", {"by-path", "card0", "renderD128"}, "", Renderer::gpu},
                      Machine{"told gpu without one", {}, "gpu", Renderer::gpu},
                      Machine{"told software with a GPU", {"renderD128"}, "software", Renderer::software},
                      Machine{"an unknown override is ignored", {"renderD128"}, "fast", Renderer::gpu}));

TEST(RendererChoice, ReadsTheFolderAndAMissingOneIsEmpty) {
    zama::testing::TempDir dir;
    std::ofstream(dir / "card0").put('x');
    std::ofstream(dir / "renderD128").put('x');
    auto names = zama::services::dri_entries(dir.path());
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"card0", "renderD128"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(zama::services::dri_entries(dir / "missing").empty());
}

}  // namespace
