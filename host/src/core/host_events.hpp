#pragma once
// Events between the window and its page over the granted event commands
// ("plugin:event|listen", "unlisten", "emit"). The page listens for what only the host sees of
// its window (the keyboard focus coming or going, a close request) and tells the host what only
// the page knows (a paper is running). Free of any toolkit; the shell wires the window to it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge.hpp"

namespace zama {

// Host to page: the top-level window gained or lost the keyboard, `{ "focused": bool }`.
inline constexpr std::string_view kWindowFocusEvent = "window-focus";
// Host to page: the window manager asked to close the window while a paper runs; the window
// stays open. Payload `{}`.
inline constexpr std::string_view kCloseHeldEvent = "close-held";
// Page to host: whether a paper is running on the page, `{ "running": bool }`.
inline constexpr std::string_view kPaperRunningEvent = "paper-running";

// A page may listen this many times at once; a page that keeps listening without ever
// unlistening is refused past it rather than growing the host without end.
inline constexpr std::size_t kMaxEventListeners = 64;

// Event names as the page may write them: 1 to 64 letters, digits, '-', '/', ':' or '_'.
bool valid_event_name(std::string_view name);

class HostEvents {
  public:
    using PageEventHandler = std::function<void(const nlohmann::json& payload)>;

    explicit HostEvents(EventSink sink);

    // Sends the event to every page channel listening for it, in the order they listened.
    void emit(std::string_view event, const nlohmann::json& payload) const;
    // What the host does when the page emits `event`. Events nobody handles are dropped.
    void on_page_event(std::string event, PageEventHandler handler);
    // Forgets every listener: the page that made them has gone (a reload), and its channels too.
    void reset();
    std::size_t listeners() const;

    // The "event" service: listen, unlisten, emit. It shares the hub's state, so it may outlive
    // the hub (a late message then finds no listener and no handler).
    Service service() const;

  private:
    struct Listener {
        long id;
        long channel;
    };
    struct State {
        EventSink sink;
        std::map<std::string, std::map<long, Listener>, std::less<>> listeners;  // by event, then id
        std::map<std::string, PageEventHandler, std::less<>> handlers;
        long next_id = 1;
        std::size_t count = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace zama
