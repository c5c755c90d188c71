#pragma once
// The host side of the page-to-host bridge, free of any toolkit: plugin commands
// ("plugin:<service>|<name>") are checked against the grants before anything runs; plain
// commands go to the program's own handler. Every message gets exactly one answer.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "core/grants.hpp"

namespace zama {

// A command's answer: a JSON value for the page, or an error whose message the page sees.
using BridgeResult = Result<nlohmann::json>;
using Reply = std::function<void(BridgeResult)>;
// Handlers answer through reply, at once or later (long-running commands). args is the
// message's own object, moved out of the parsed text; a handler reads it in place.
using CommandHandler = std::function<void(const nlohmann::json& args, const Reply& reply)>;
// Sends one message to a page channel (see Channel in src/host/bridge.ts); messages arrive in
// the order they are sent.
using EventSink = std::function<void(long channel, const nlohmann::json& message)>;
// Runs a task on the main loop after every task posted before it; callable from any thread.
// Answers and events of work done on other threads go through it.
using Post = std::function<void(std::function<void()> task)>;

// Who sent a message: the window's label, the origin of the page it shows, and whether the
// message came from that page's top frame.
struct Sender {
    std::string window;
    std::string origin;
    bool top_frame = true;
};

// A named group of plugin commands. A granted command the service does not implement answers
// the "not supported" error.
struct Service {
    std::string name;
    std::map<std::string, CommandHandler, std::less<>> commands;
};

// The one error every granted but unimplemented command answers.
Error not_supported(std::string_view command);
// The answer to a message that cannot be read, by kind of fault ("not JSON", "larger than ...").
Error malformed_message(std::string_view kind);
// The bridge's argument error, e.g. for `greet` without a text `name`.
Error argument_error(std::string_view command, std::string_view key, std::string_view expected);

class Bridge {
  public:
    // Refused and malformed messages are logged, never with their arguments.
    using Log = std::function<void(const std::string&)>;

    explicit Bridge(Grants grants, Log log = {});

    void add_command(std::string name, CommandHandler handler);
    void add_service(Service service);
    // Service names in the order they were added.
    const std::vector<std::string>& service_order() const { return order_; }

    void handle(const Sender& sender, std::string_view message, const Reply& reply) const;

  private:
    void refuse(const Reply& reply, std::string_view command, std::string_view why) const;

    Grants grants_;
    Log log_;
    std::map<std::string, CommandHandler, std::less<>> own_;
    std::map<std::string, Service, std::less<>> services_;
    std::vector<std::string> order_;
};

}  // namespace zama
