/*
 * Keeps one shared State behind the hub and its "event" service. listen files a listener under its
 * event name with a fresh id, unlisten removes it by event and id, and a page emit runs the host's
 * handler for that name. The host's own emit sends each listener of one event an object holding
 * the event, the listener id and the payload through the sink. The commands capture the
 * shared_ptr, so the state lives while either the hub or the service holds it.
 */
#include "core/host_events.hpp"

#include <algorithm>

namespace zama {

namespace {
using nlohmann::json;

constexpr std::size_t kMaxEventName = 64;

// args[key] as an event name the page may use, or the argument error.
Result<std::string> event_name(const json& args, std::string_view command) {
    // A non-object args, a missing or non-string "event", or a name that valid_event_name refuses
    // all give the same argument error.
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string() ||
        !valid_event_name(args["event"].get<std::string>())) {
        return argument_error(command, "event", "an event name");
    }
    return args["event"].get<std::string>();
}

// A channel is passed as the page's Channel serialises it, `{ "channel": id }`, or as its id.
Result<long> channel_of(const json& args, std::string_view command) {
    // An integer handler is the id itself; an object counts only when its "channel" is an integer,
    // so { "channel": "3" } is refused.
    if (args.contains("handler")) {
        const json& h = args["handler"];
        if (h.is_number_integer()) return h.get<long>();
        if (h.is_object() && h.contains("channel") && h["channel"].is_number_integer()) return h["channel"].get<long>();
    }
    return argument_error(command, "handler", "a channel");
}
}  // namespace

bool valid_event_name(std::string_view name) {
    // Empty or longer than 64 characters fails before the scan; "window-focus" passes, "a b" fails
    // on its space.
    if (name.empty() || name.size() > kMaxEventName) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
               c == ':' || c == '_';
    });
}

HostEvents::HostEvents(EventSink sink) : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
}

void HostEvents::emit(std::string_view event, const json& payload) const {
    const auto found = state_->listeners.find(event);
    if (found == state_->listeners.end() || !state_->sink) return;
    // Copied first: a listener's page may unlisten while its event is on the way.
    const auto targets = found->second;
    // The inner map is keyed by id and ids only grow, so this walks listeners in the order they
    // listened.
    for (const auto& [id, listener] : targets) {
        state_->sink(listener.channel, json{{"event", event}, {"id", id}, {"payload", payload}});
    }
}

void HostEvents::on_page_event(std::string event, PageEventHandler handler) {
    if (handler) {
        // A non-empty handler replaces any earlier one for the same name; an empty one removes it.
        state_->handlers[std::move(event)] = std::move(handler);
    } else {
        state_->handlers.erase(event);
    }
}

void HostEvents::reset() {
    state_->listeners.clear();
    // next_id is left as it is, so ids handed out before a reload are not handed out again.
    state_->count = 0;
}

std::size_t HostEvents::listeners() const {
    return state_->count;
}

Service HostEvents::service() const {
    Service s{"event", {}};
    const std::shared_ptr<State> state = state_;
    s.commands["listen"] = [state](const json& args, const Reply& reply) {
        auto event = event_name(args, "listen");
        if (!event) return reply(event.error());
        auto channel = channel_of(args, "listen");
        if (!channel) return reply(channel.error());
        // The cap counts listeners over all events together, and a refused listen leaves next_id
        // unchanged.
        if (state->count >= kMaxEventListeners)
            return reply(Error{ErrorCode::busy, "too many event listeners: unlisten first"});
        const long id = state->next_id++;
        state->listeners[*event][id] = Listener{id, *channel};
        ++state->count;
        reply(json(id));
    };
    s.commands["unlisten"] = [state](const json& args, const Reply& reply) {
        auto event = event_name(args, "unlisten");
        if (!event) return reply(event.error());
        if (!args.contains("eventId") || !args["eventId"].is_number_integer())
            return reply(argument_error("unlisten", "eventId", "an event id"));
        const auto found = state->listeners.find(*event);
        // count drops only when an entry was really erased, so an unknown event or id, or a
        // repeated unlisten, still answers null and changes nothing.
        if (found != state->listeners.end() && found->second.erase(args["eventId"].get<long>()) > 0) --state->count;
        reply(json(nullptr));
    };
    s.commands["emit"] = [state](const json& args, const Reply& reply) {
        auto event = event_name(args, "emit");
        if (!event) return reply(event.error());
        // A missing payload is passed to the handler as null.
        const json payload = args.contains("payload") ? args["payload"] : json(nullptr);
        const auto handler = state->handlers.find(*event);
        // Answered first: the handler may change the window, and the page should not wait on it.
        reply(json(nullptr));
        if (handler != state->handlers.end()) handler->second(payload);
    };
    return s;
}

}  // namespace zama
