// Serves the page's own scheme from the asset table. register_app_scheme installs serve_request
// with the Context as its data and marks the scheme secure and CORS-enabled. Each request is
// checked against kAppOrigin and its path is resolved by assets::serve. A failure finishes the
// request with an error; success wraps the body, without copying it, in a GBytes-backed stream and
// sends it with status 200 and its content type.
#define G_LOG_DOMAIN "zama-host"
#include "shell/app_scheme.hpp"

#include <memory>
#include <string>
#include <vector>

#include "assets/resolve.hpp"
#include "core/origin.hpp"

namespace zama::shell {

namespace {
// Every failure still finishes the request, so the page never waits on it.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
    // Every failure is reported as G_IO_ERROR_NOT_FOUND. "%s" keeps any percent sign in the
    // message from being read as a format.
    g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
}

void respond(WebKitURISchemeRequest* request, assets::Served served) {
    // The decompressed body is handed to the stream as it is, not copied.
    auto body = std::make_unique<std::vector<std::uint8_t>>(std::move(served.body));
    // Size and data are read before the call below, because body.release() is among the same
    // arguments and argument order is unspecified.
    const auto size = body->size();
    const auto* data = body->data();
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        data, size, [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body.release());
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    // The body's size is given as the response's content length.
    g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
    // The same type as a header, so fetch() and the page see it too.
    g_autoptr(SoupMessageHeaders) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", served.content_type.c_str());
    // The headers' reference is stolen and handed to the response, so g_autoptr does not unref it
    // a second time.
    webkit_uri_scheme_response_set_http_headers(response, static_cast<SoupMessageHeaders*>(g_steal_pointer(&headers)));
    webkit_uri_scheme_request_finish_with_response(request, response);
}

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto* context = static_cast<const Context*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    // A null URI is checked as an empty string; anything not on the app origin is refused before
    // an asset is looked up.
    if (origin_of(uri ? uri : "") != kAppOrigin) return fail(request, "unknown app host");
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto served =
        assets::serve(*context->assets, path ? path : "", [](const std::string& line) { g_debug("%s", line.c_str()); });
    if (!served) {
        g_warning("%s", served.error().message.c_str());
        return fail(request, served.error().message);
    }
    respond(request, std::move(*served));
}
}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const Context& context) {
    const std::string scheme(kAppScheme);
    // The const_cast only fits the gpointer callback data; serve_request reads the Context back as
    // const. With no destroy notify, the context must outlive the web context.
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_request, const_cast<Context*>(&context),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace zama::shell
