#include "shell/page_channel.hpp"

#include <memory>
#include <string>

#include "core/origin.hpp"
#include "shell/relay.hpp"

namespace zama::shell {

namespace {
using nlohmann::json;

// An answer may come after the handler has returned (long-running commands), so the reply and
// the script context are held until then; copies of the closure share them.
struct PendingReply {
    std::shared_ptr<WebKitScriptMessageReply> reply;
    std::shared_ptr<JSCContext> jsc;

    void operator()(BridgeResult result) const {
        if (result.ok()) {
            const std::string body = result.value().dump();
            g_autoptr(JSCValue) answer = jsc_value_new_string(jsc.get(), body.c_str());
            webkit_script_message_reply_return_value(reply.get(), answer);
        } else {
            webkit_script_message_reply_return_error_message(reply.get(), result.error().message.c_str());
        }
    }
};
}  // namespace

PageChannel::PageChannel(const Window& window, const Bridge& bridge, const Context& context)
    : window_(window),
      bridge_(bridge),
      label_(context.window.label),
      content_(take_ref(webkit_web_view_get_user_content_manager(window.view()))) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), kBridgeHandler,
                                                                           kBridgeWorld);
    message_ =
        Connection(content_.get(), (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_message), this);
    const std::string pattern = context.app_origin + "/*";
    const char* allow[] = {pattern.c_str(), nullptr};
    g_autoptr(WebKitUserScript) relay =
        webkit_user_script_new_for_world(relay_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow, nullptr);
    webkit_user_content_manager_add_script(content_.get(), relay);
}

PageChannel::~PageChannel() {
    message_.disconnect();
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_.get(), kBridgeHandler,
                                                                           kBridgeWorld);
}

gboolean PageChannel::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer self) {
    const auto* channel = static_cast<const PageChannel*>(self);
    g_autofree gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const char* uri = webkit_web_view_get_uri(channel->window_.view());
    // The relay runs in the top frame only.
    const Sender sender{channel->label_, origin_of(uri ? uri : ""), true};
    const PendingReply pending{
        std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply),
                                                  webkit_script_message_reply_unref),
        std::shared_ptr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), g_object_unref)};
    channel->bridge_.handle(sender, text ? text : "", pending);
    return TRUE;
}

// The payload is an argument of the call, never spliced into script text, and calls on one
// view run in the order they were made.
void PageChannel::emit(long channel, const json& message) const {
    if (window_.closed()) return;
    const std::string detail = json{{"channel", channel}, {"message", message}}.dump();
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "detail", "s", detail.c_str());
    // g_variant_dict_end empties the dictionary and returns a floating value the call consumes.
    webkit_web_view_call_async_javascript_function(
        window_.view(), "window.dispatchEvent(new CustomEvent('zama-host:event', { detail })); return null;", -1,
        g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace zama::shell
