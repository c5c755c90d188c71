// The host's folders are layers, each built on those before it:
//   base <- assets <- core <- services <- shell <- app (src/main.cpp, src/app.*)
// A file may include its own layer and the ones below, never one above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kRank = {{"base", 0},     {"assets", 1}, {"core", 2},
                                          {"services", 3}, {"shell", 4},  {"app", 5}};

// The layer of a path under src/ ("core/bridge.hpp" -> core; "app.hpp" -> app).
std::string layer_of(const fs::path& relative) {
    const auto first = relative.begin()->string();
    return std::next(relative.begin()) == relative.end() ? "app" : first;
}

TEST(Layers, NoFileIncludesALayerAboveItsOwn) {
    const fs::path src = fs::path(ZAMA_HOST_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    int files = 0;
    for (const auto& item : fs::recursive_directory_iterator(src)) {
        if (!item.is_regular_file()) continue;
        const std::string from = layer_of(fs::relative(item.path(), src));
        ASSERT_TRUE(kRank.contains(from)) << "a folder outside the layers: " << item.path();
        ++files;
        std::ifstream in(item.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = layer_of(fs::path(m[1].str()));
            if (!kRank.contains(to)) continue;  // not a folder of ours
            EXPECT_LE(kRank.at(to), kRank.at(from))
                << item.path().lexically_relative(src).string() << ":" << n << " includes " << m[1] << " (" << to
                << " is above " << from << ")";
        }
    }
    EXPECT_GT(files, 0) << "no sources under " << src;
}

}  // namespace
