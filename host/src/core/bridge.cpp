/*
 * Gives each page message one answer. handle parses the text and then branches on the "plugin:"
 * prefix. Plugin commands must pass Grants::check and go to the registered Service named between
 * "plugin:" and '|'. Any other command needs the granted window, origin and top frame and goes to
 * the own_ handlers. Refusals and parse faults are logged through the optional log. Command names
 * appear there, and in errors, only when printable_name accepts them; otherwise they show as
 * "<unnamed>".
 */
#include "core/bridge.hpp"

#include <algorithm>
#include <cctype>

#include "core/bridge_message.hpp"

namespace zama {

namespace {
// Command names are echoed in errors and logs only when they look like command names; anything
// else could be content the page did not mean to have written to a log.
bool printable_name(std::string_view s) {
    // Accepts 1 to 128 characters drawn from letters, digits and _ - : | . so "plugin:app|version"
    // is shown as is, while text with spaces or quotes is not.
    return !s.empty() && s.size() <= 128 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == ':' || c == '|' || c == '.';
    });
}
std::string shown(std::string_view command) {
    return printable_name(command) ? std::string(command) : "<unnamed>";
}
}  // namespace

Error not_supported(std::string_view command) {
    return {ErrorCode::not_supported, "command " + shown(command) + " is not supported by this host"};
}

Error malformed_message(std::string_view kind) {
    return {ErrorCode::malformed, "malformed bridge message: " + std::string(kind)};
}

Error argument_error(std::string_view command, std::string_view key, std::string_view expected) {
    return {ErrorCode::invalid_argument, "invalid args `" + std::string(key) + "` for command `" + shown(command) +
                                             "`: expected " + std::string(expected)};
}

Bridge::Bridge(Grants grants, Log log) : grants_(std::move(grants)), log_(std::move(log)) {}

void Bridge::add_command(std::string name, CommandHandler handler) {
    own_[std::move(name)] = std::move(handler);
}

void Bridge::add_service(Service service) {
    order_.push_back(service.name);
    // The name is copied before service is moved into the map, because the move leaves
    // service.name moved-from.
    std::string name = service.name;
    services_[name] = std::move(service);
}

void Bridge::refuse(const Reply& reply, std::string_view command, std::string_view why) const {
    if (log_) log_("bridge: refused " + shown(command) + " (" + std::string(why) + ")");
    reply(Error{ErrorCode::not_allowed, "command " + shown(command) + " not allowed"});
}

void Bridge::handle(const Sender& sender, std::string_view message, const Reply& reply) const {
    // Only the fault kind and the byte count reach the log, never the message text.
    auto parsed = parse_bridge_message(message);
    if (!parsed) {
        const std::string& kind = parsed.error().message;
        if (log_) log_("bridge: malformed message (" + kind + ", " + std::to_string(message.size()) + " bytes)");
        reply(malformed_message(kind));
        return;
    }
    const std::string& command = parsed->command;
    const nlohmann::json& args = parsed->args;

    if (command.starts_with("plugin:")) {
        // Every refusal answers the same not_allowed error, so the page cannot tell which check
        // failed; the reason goes only to the log.
        switch (grants_.check(sender.window, sender.origin, sender.top_frame, command)) {
            case GrantCheck::granted:
                break;
            case GrantCheck::other_window:
                return refuse(reply, command, "window has no grants");
            case GrantCheck::other_origin:
                return refuse(reply, command, "origin has no grants");
            case GrantCheck::sub_frame:
                return refuse(reply, command, "sub-frame");
            case GrantCheck::not_granted:
                return refuse(reply, command, "not granted");
        }
        const auto bar = command.find('|');
        // Example: "plugin:app|version" has '|' at 10, giving service "app" (index 7 up to 10) and
        // name "version".
        const std::string_view service = std::string_view(command).substr(7, bar - 7);
        const std::string_view name = std::string_view(command).substr(bar + 1);
        if (auto s = services_.find(service); s != services_.end()) {
            if (auto h = s->second.commands.find(name); h != s->second.commands.end()) return h->second(args, reply);
        }
        // Reached when a granted command has no registered service or handler.
        reply(not_supported(command));
        return;
    }

    // The program's own commands answer the app's page only, like the plugin commands.
    if (sender.window != grants_.window_label || sender.origin != grants_.origin || !sender.top_frame) {
        return refuse(reply, command, "sender has no grants");
    }
    // The handler answers through reply itself, now or later, so handle returns without answering.
    if (auto h = own_.find(command); h != own_.end()) return h->second(args, reply);
    reply(Error{ErrorCode::not_found, "command " + shown(command) + " not found"});
}

}  // namespace zama
