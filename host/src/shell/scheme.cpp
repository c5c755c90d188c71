// Serves the app scheme from the asset table carried by the Context. A request whose origin is not
// kAppOrigin, or whose path the assets cannot serve, finishes with a not-found error; any other
// gets a 200 response streaming the asset with its content type. register_app_scheme hands
// serve_request a pointer to the Context, so the Context must outlive the web context.
#define G_LOG_DOMAIN "zama-host"
#include "shell/scheme.hpp"

#include <string>

#include "assets/resolve.hpp"

namespace zama::shell {

namespace {
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto* context = static_cast<const Context*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    // Checked before the path, so another host under the same scheme never reaches the asset
    // table.
    if (origin_of(uri ? uri : "") != kAppOrigin) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown app host");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    assets::AssetError failure;
    auto served = assets::serve(
        *context->assets, path ? path : "", [](const std::string& line) { g_debug("%s", line.c_str()); }, &failure);
    // When serve returns nothing, failure's message goes both to the log and into the error the
    // page receives.
    if (!served) {
        g_warning("%s", failure.message.c_str());
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", failure.message.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The body moves to the heap so GBytes can point at it without copying; the free function
    // deletes the vector when the last reference to bytes is dropped, which may be after this
    // function returns.
    auto* body = new std::vector<std::uint8_t>(std::move(served->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
    // The same type as a header, so fetch() and the page see it too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", served->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These unrefs drop only this function's own references, taken when each object was created.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}
}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const Context& context) {
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_request, const_cast<Context*>(&context),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace zama::shell
