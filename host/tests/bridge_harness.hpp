#pragma once
// Calls a bridge the way the page does and keeps its one answer, for tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge.hpp"
#include "core/context.hpp"
#include "table_fixture.hpp"

namespace zama::testing {

// The answer as the page sees it, plus the error code.
struct Answer {
    bool ok = false;
    nlohmann::json value;
    std::string error;
    ErrorCode code{};
};

inline const Sender kMainPage{"main", "app://localhost", true};

// A raw message text, which need not be JSON at all.
inline Answer call_text(const Bridge& bridge, std::string_view message, const Sender& sender = kMainPage) {
    Answer out;
    int replies = 0;
    bridge.handle(sender, message, [&](BridgeResult r) {
        ++replies;
        out.ok = r.ok();
        if (r.ok()) {
            out.value = std::move(r).value();
        } else {
            out.error = r.error().message;
            out.code = r.error().code;
        }
    });
    EXPECT_EQ(replies, 1) << "every message gets exactly one reply";
    return out;
}

inline Answer call(const Bridge& bridge, const nlohmann::json& message, const Sender& sender = kMainPage) {
    return call_text(bridge, message.dump(), sender);
}

// The context built over a table that holds only the page skeleton.
inline const Context& skeleton_context() {
    static auto table = build({{"/index.html", "<div id=root></div>"}});
    static const Context context = build_context(*table->table).value();
    return context;
}

}  // namespace zama::testing
