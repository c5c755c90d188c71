/*
 * Exercises HostEvents through the plugin:event commands of an assembled Bridge. listen registers
 * a page channel for a named event and returns an id, and unlisten drops it. A page's emit is
 * handed to a host handler, while the host's own emit sends a message to each channel listening to
 * that event. The tests check delivery order and filtering, repeated unlisten, reset and
 * page-to-host handlers. They also check argument checks on names and channels and the
 * kMaxEventListeners cap, which answers busy.
 */
#include "core/host_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bridge_harness.hpp"
#include "services/application.hpp"

namespace {

using nlohmann::json;
using zama::ErrorCode;
using zama::HostEvents;

// The bridge as run() assembles it, with the event service the shell lends it; what reaches the
// page's channels is kept in order.
struct Harness {
    // Pairs of channel and message, in the order HostEvents passes them to the send callback.
    std::vector<std::pair<long, json>> sent;
    HostEvents events{[this](long channel, const json& message) { sent.emplace_back(channel, message); }};
    // This bridge gets no log callback; only the grants from the skeleton context.
    zama::Bridge bridge{zama::testing::skeleton_context().grants};

    Harness() {
        zama::services::assemble(bridge, zama::services::application({}), zama::testing::skeleton_context(),
                                 {{}, {}, {}, "2.50.6", {events.service()}});
    }
    zama::testing::Answer call(const std::string& command, const json& args) {
        return zama::testing::call(bridge, json{{"command", "plugin:event|" + command}, {"args", args}});
    }
    long listen(const std::string& event, long channel) {
        // The handler is sent as an object holding its channel number.
        auto a = call("listen", {{"event", event}, {"handler", {{"channel", channel}}}});
        EXPECT_TRUE(a.ok) << a.error;
        // Returns -1 on failure, after the EXPECT has already recorded it.
        return a.ok ? a.value.get<long>() : -1;
    }
};

TEST(HostEvents, SendsAnEventToEveryListenerOfItInOrderAndToNoOther) {
    Harness h;
    const long first = h.listen("window-focus", 7);
    const long second = h.listen("window-focus", 9);
    h.listen("close-held", 11);
    // Two listens for the same event get different ids, so each can be dropped alone.
    EXPECT_NE(first, second);

    h.events.emit(zama::kWindowFocusEvent, {{"focused", false}});
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0].first, 7);
    // Each message carries the event name, the id returned by that listen and the payload as
    // emitted.
    EXPECT_EQ(h.sent[0].second, (json{{"event", "window-focus"}, {"id", first}, {"payload", {{"focused", false}}}}));
    EXPECT_EQ(h.sent[1].first, 9);

    // A channel given as its bare id is the same channel.
    auto bare = h.call("listen", {{"event", "close-held"}, {"handler", 12}});
    ASSERT_TRUE(bare.ok) << bare.error;
    h.sent.clear();
    h.events.emit(zama::kCloseHeldEvent, json::object());
    // close-held now has two listeners, channel 11 from the object form and 12 from the bare form,
    // heard in the order they listened.
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0].first, 11);
    EXPECT_EQ(h.sent[1].first, 12);
}

TEST(HostEvents, AnUnlistenedOrResetListenerHearsNothingMore) {
    Harness h;
    const long id = h.listen("window-focus", 7);
    h.listen("window-focus", 8);
    auto off = h.call("unlisten", {{"event", "window-focus"}, {"eventId", id}});
    ASSERT_TRUE(off.ok) << off.error;
    // Unlistening twice, or an id never given, changes nothing and is no error.
    EXPECT_TRUE(h.call("unlisten", {{"event", "window-focus"}, {"eventId", id}}).ok);
    EXPECT_TRUE(h.call("unlisten", {{"event", "close-held"}, {"eventId", 999}}).ok);
    // Only the channel 8 listener is left after the one unlisten that took effect.
    EXPECT_EQ(h.events.listeners(), 1u);

    h.events.emit(zama::kWindowFocusEvent, {{"focused", true}});
    ASSERT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.sent[0].first, 8);

    // reset drops every listener at once, with no unlisten calls.
    h.events.reset();  // the page that listened has gone
    h.events.emit(zama::kWindowFocusEvent, {{"focused", false}});
    EXPECT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.events.listeners(), 0u);
}

TEST(HostEvents, ThePageTellsTheHostThroughEmitAndUnhandledEventsAreDropped) {
    Harness h;
    std::vector<json> heard;
    // Registers a host handler for pages that emit this event name.
    h.events.on_page_event(std::string(zama::kPaperRunningEvent),
                           [&](const json& payload) { heard.push_back(payload); });
    EXPECT_TRUE(h.call("emit", {{"event", "paper-running"}, {"payload", {{"running", true}}}}).ok);
    // An emit with no payload reaches the handler as null.
    EXPECT_TRUE(h.call("emit", {{"event", "paper-running"}}).ok);
    // An event with no host handler is still answered ok and simply dropped.
    EXPECT_TRUE(h.call("emit", {{"event", "something-else"}, {"payload", 1}}).ok);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (json{{"running", true}}));
    EXPECT_TRUE(heard[1].is_null());

    // Passing an empty function withdraws the handler; later emits of that name are dropped.
    h.events.on_page_event(std::string(zama::kPaperRunningEvent), {});  // handler withdrawn
    EXPECT_TRUE(h.call("emit", {{"event", "paper-running"}, {"payload", {{"running", false}}}}).ok);
    EXPECT_EQ(heard.size(), 2u);
    // sent stayed empty through all page emits, so they are never relayed to listening channels.
    EXPECT_TRUE(h.sent.empty());  // a page's emit never reaches a page channel by itself
}

TEST(HostEvents, RefusesMalformedArguments) {
    Harness h;
    // One character over the 64 that valid_event_name accepts below.
    const std::string long_name(65, 'a');
    // Missing fields, non-string or empty names, names with a space, markup or '|', a string or
    // fractional channel and a string eventId must each be invalid_argument.
    const std::vector<std::pair<std::string, json>> bad = {
        {"listen", json::object()},
        {"listen", {{"event", 3}, {"handler", 1}}},
        {"listen", {{"event", ""}, {"handler", 1}}},
        {"listen", {{"event", "window focus"}, {"handler", 1}}},
        {"listen", {{"event", "<script>"}, {"handler", 1}}},
        {"listen", {{"event", long_name}, {"handler", 1}}},
        {"listen", {{"event", "window-focus"}}},
        {"listen", {{"event", "window-focus"}, {"handler", "7"}}},
        {"listen", {{"event", "window-focus"}, {"handler", {{"channel", 1.5}}}}},
        {"unlisten", {{"event", "window-focus"}}},
        {"unlisten", {{"event", "window-focus"}, {"eventId", "1"}}},
        {"emit", {{"payload", 1}}},
        {"emit", {{"event", "a|b"}}},
    };
    for (const auto& [command, args] : bad) {
        auto a = h.call(command, args);
        EXPECT_FALSE(a.ok) << command << " " << args.dump();
        EXPECT_EQ(a.code, ErrorCode::invalid_argument) << command << " " << args.dump();
    }
    // None of the refused listen calls left a listener behind.
    EXPECT_EQ(h.events.listeners(), 0u);
    EXPECT_TRUE(zama::valid_event_name(std::string(64, 'a')));
    // Letters, digits, ':', '/', '_' and '-' are all allowed in a name.
    EXPECT_TRUE(zama::valid_event_name("zama://window_focus-2"));
}

TEST(HostEvents, APageThatNeverUnlistensIsStoppedAtTheLimit) {
    Harness h;
    long last = 0;
    // Fills the table to the cap with channels 0 to kMaxEventListeners - 1.
    for (std::size_t i = 0; i < zama::kMaxEventListeners; ++i) last = h.listen("window-focus", static_cast<long>(i));
    auto over = h.call("listen", {{"event", "window-focus"}, {"handler", 1000}});
    EXPECT_FALSE(over.ok);
    // Being over the cap is busy, not invalid_argument, because the arguments themselves are well
    // formed.
    EXPECT_EQ(over.code, ErrorCode::busy);
    ASSERT_TRUE(h.call("unlisten", {{"event", "window-focus"}, {"eventId", last}}).ok);
    // Dropping one listener frees exactly one slot for a new listen.
    EXPECT_TRUE(h.call("listen", {{"event", "window-focus"}, {"handler", 1000}}).ok);
}

}  // namespace
