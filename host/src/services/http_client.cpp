/*
 * HttpClient holds one GCancellable shared by all its fetches, so cancel ends a read in flight and
 * leaves later fetches failing. get makes a fresh session, sends a GET, refuses non-2xx statuses
 * and announced lengths over the limit, then reads the body in 64 KiB pieces, enforcing the limit
 * as bytes arrive and either passing each piece to the sink or appending it to the result. After
 * the stream ends it checks the count against any announced length.
 */
#include "services/http_client.hpp"

#include <libsoup/soup.h>

namespace zama::services {

namespace {
constexpr std::size_t kPiece = 64 * 1024;

Error network(const std::string& url, const std::string& why) {
    return {ErrorCode::network, "cannot download " + url + ": " + why};
}
}  // namespace

HttpClient::HttpClient() : cancellable_(g_cancellable_new()) {}

HttpClient::~HttpClient() {
    g_object_unref(cancellable_);
}

void HttpClient::cancel() {
    g_cancellable_cancel(cancellable_);
}

Result<std::vector<std::uint8_t>> HttpClient::get(const std::string& url, std::size_t limit,
                                                  const FetchProgress& progress) const {
    // A session per request: it lives on the calling thread only.
    g_autoptr(SoupSession) session = soup_session_new();
    // Bytes are counted as they travel, so no content coding may change them on the way.
    soup_session_remove_feature_by_type(session, SOUP_TYPE_CONTENT_DECODER);
    g_autoptr(SoupMessage) message = soup_message_new(SOUP_METHOD_GET, url.c_str());
    if (!message) return network(url, "not a usable address");

    g_autoptr(GError) error = nullptr;
    g_autoptr(GInputStream) body = soup_session_send(session, message, cancellable_, &error);
    if (!body) return network(url, error ? error->message : "no answer");
    const guint status = soup_message_get_status(message);
    if (!SOUP_STATUS_IS_SUCCESSFUL(status)) {
        const char* reason = soup_message_get_reason_phrase(message);
        return network(url, "HTTP " + std::to_string(status) + (reason ? std::string(" ") + reason : ""));
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    std::optional<std::uint64_t> length;
    // Only a Content-Length response has a known length; chunked or close-delimited bodies leave
    // it empty and rely on the running count.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
        length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
        if (*length > limit) return network(url, "the file is larger than " + std::to_string(limit) + " bytes");
    }
    if (progress.started) progress.started(length);

    std::vector<std::uint8_t> out;
    // Reserving only pays when the body is kept; with a sink nothing is appended.
    if (length && !progress.sink) out.reserve(*length);  // within the limit, checked above
    std::uint64_t received = 0;
    std::vector<std::uint8_t> piece(kPiece);
    for (;;) {
        const gssize n = g_input_stream_read(body, piece.data(), piece.size(), cancellable_, &error);
        if (n < 0) return network(url, error->message);
        if (n == 0) break;
        const auto got = static_cast<std::size_t>(n);
        // Checked before adding: with a 100-byte limit and 90 received, a 20-byte piece fails even
        // when the server announced no length.
        if (received + got > limit) return network(url, "the file is larger than " + std::to_string(limit) + " bytes");
        received += got;
        if (progress.sink) {
            if (auto kept = progress.sink(std::span<const std::uint8_t>(piece.data(), got)); !kept) return kept.error();
        } else {
            out.insert(out.end(), piece.begin(), piece.begin() + n);
        }
        if (progress.chunk) progress.chunk(got);
    }
    g_input_stream_close(body, nullptr, nullptr);
    // A body shorter than announced fails here, such as 3000 of 5000 bytes.
    if (length && received != *length) {
        return network(url, "the download stopped after " + std::to_string(received) + " of " +
                                std::to_string(*length) + " bytes");
    }
    return out;
}

}  // namespace zama::services
