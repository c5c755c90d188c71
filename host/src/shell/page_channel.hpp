#pragma once
// The page's side door to the bridge: the relay script in the app's top frame passes each call
// to the bridge and its answer back, and events go to the page's channels one at a time.
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "core/bridge.hpp"
#include "core/context.hpp"
#include "shell/gobject.hpp"
#include "shell/window.hpp"

namespace zama::shell {

class PageChannel {
  public:
    // Installs the relay and the message handler on the window's view; window and bridge must
    // outlive the channel.
    PageChannel(const Window& window, const Bridge& bridge, const Context& context);
    ~PageChannel();
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;

    // Hands one message to a page channel; nothing is sent once the window has closed.
    void emit(long channel, const nlohmann::json& message) const;
    EventSink sink() const {
        return [this](long channel, const nlohmann::json& message) { emit(channel, message); };
    }

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);

    const Window& window_;
    const Bridge& bridge_;
    std::string label_;
    Ref<WebKitUserContentManager> content_;
    Connection message_;
};

}  // namespace zama::shell
