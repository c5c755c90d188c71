#pragma once
// The host side of the page-to-host bridge, free of any toolkit: a message is the JSON text
// {"command": "...", "args": {...}}; plugin commands ("plugin:<service>|<name>") are checked
// against the grants before anything runs; plain commands go to the program's own handler.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "context.hpp"

namespace zama {

struct BridgeResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;

    static BridgeResult success(nlohmann::json v) { return {true, std::move(v), {}}; }
    static BridgeResult failure(std::string message) { return {false, nullptr, std::move(message)}; }
};

using Reply = std::function<void(BridgeResult)>;
using CommandHandler = std::function<void(const nlohmann::json& args, const Reply& reply)>;
// Sends one message to a page channel (see Channel in src/host/bridge.ts); messages arrive in
// the order they are sent.
using EventSink = std::function<void(long channel, const nlohmann::json& message)>;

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
std::string not_supported(std::string_view command);
// The bridge's argument error, e.g. for `greet` without a text `name`.
std::string argument_error(std::string_view command, std::string_view key, std::string_view expected);

class Bridge {
  public:
    using Log = std::function<void(const std::string&)>;

    explicit Bridge(Grants grants, Log log = {});

    void add_command(std::string name, CommandHandler handler);
    void add_service(Service service);
    const std::vector<std::string>& service_order() const { return order_; }

    // Answers one message through reply (at once, or later for long-running commands).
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
