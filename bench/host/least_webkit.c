/* The least WebKitGTK program: one window, one web view, one line of text. The start bench
 * measures it beside the host as the engine's own floor, so it chooses its renderer as the host
 * does (no render node under /dev/dri: the DMA-BUF renderer off), keeps the host's memory cache
 * model and otherwise WebKit's defaults, as the host does (settings, process model, sandbox).
 * Given an address, it shows that page instead of the line (the sign-in cost bench loads parts
 * of the sign-in screen in it).
 *
 * Each of these variables gives it one more thing the host has, so the sign-in cost bench can
 * take the host's difference apart one piece at a time:
 *   LEAST_WEBKIT_WORLD    a one-line script in a script world of its own, with a message handler
 *   LEAST_WEBKIT_APP_DIR  the files of this folder served as app://localhost/ through a custom URI
 *                         scheme (secure, CORS-enabled), one whole response per file, typed by
 *                         name as the host types them; the address then defaults to that origin
 *   LEAST_WEBKIT_APP_CHARSET  those text types with "; charset=utf-8"
 *   LEAST_WEBKIT_APP_NO_STORE  every response with Cache-Control: no-store
 *   LEAST_WEBKIT_APP_PLAIN  the scheme registered neither as secure nor as CORS-enabled
 *   LEAST_WEBKIT_DATA     its own web context over a website data manager with its own data and
 *                         cache folders, as the host makes it
 *   LEAST_WEBKIT_BRIDGE   a page bridge in a script world: the page finds a host, and every call
 *                         it makes is answered with null by this program
 *   LEAST_WEBKIT_FOCUS    the keyboard focus given to the web view at start
 *   LEAST_WEBKIT_ACCELERATION  never or always: the view's hardware acceleration policy
 *   cmake --build host/build --target zama_bench_least_webkit && host/build/zama_bench_least_webkit [address]
 */
#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gboolean has_render_node(void) {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return FALSE;
    gboolean found = FALSE;
    for (struct dirent* entry; !found && (entry = readdir(dir));) found = strncmp(entry->d_name, "renderD", 7) == 0;
    closedir(dir);
    return found;
}

static const char* type_of(const char* path) {
    static const char* const texts[][2] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
    };
    const size_t length = strlen(path);
    for (size_t i = 0; getenv("LEAST_WEBKIT_APP_CHARSET") && i < G_N_ELEMENTS(texts); i++) {
        const size_t suffix = strlen(texts[i][0]);
        if (length >= suffix && strcmp(path + length - suffix, texts[i][0]) == 0) return texts[i][1];
    }
    static const char* const types[][2] = {
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/vnd.microsoft.icon"},
        {".woff2", "application/font-woff"},
        {".woff", "application/font-woff"},
        {".txt", "text/plain"},
    };
    for (size_t i = 0; i < G_N_ELEMENTS(types); i++) {
        const size_t suffix = strlen(types[i][0]);
        if (length >= suffix && strcmp(path + length - suffix, types[i][0]) == 0) return types[i][1];
    }
    return "application/octet-stream";
}

/* A path that names no file gets index.html, as the host answers a route. */
static void serve_app(WebKitURISchemeRequest* request, gpointer folder) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (!path || !*path || strcmp(path, "/") == 0 || strstr(path, "..")) path = "/index.html";
    g_autofree gchar* file = g_build_filename(folder, path, NULL);
    gchar* body = NULL;
    gsize size = 0;
    if (!g_file_get_contents(file, &body, &size, NULL)) {
        g_free(file);
        file = g_build_filename(folder, "index.html", NULL);
        path = "/index.html";
        if (!g_file_get_contents(file, &body, &size, NULL)) {
            g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such file");
            webkit_uri_scheme_request_finish_error(request, error);
            return;
        }
    }
    g_autoptr(GBytes) bytes = g_bytes_new_take(body, size);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, (gint64)size);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, type_of(path));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", type_of(path));
    if (getenv("LEAST_WEBKIT_APP_NO_STORE")) soup_message_headers_replace(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
}

/* The page's side of a host bridge, answered by answer_call below. */
static const char* const kBridge =
    "(() => {"
    "  const handler = window.webkit.messageHandlers.least;"
    "  window.addEventListener('zama-host:probe', () => window.dispatchEvent(new CustomEvent('zama-host:present')));"
    "  window.addEventListener('zama-host:invoke', (event) => {"
    "    const request = JSON.parse(String(event.detail));"
    "    handler.postMessage(String(request.message)).then((value) => window.dispatchEvent(new CustomEvent("
    "      'zama-host:reply', { detail: JSON.stringify({ id: request.id, ok: true, value: JSON.parse(String(value)) }) "
    "})));"
    "  });"
    "})();";

static gboolean answer_call(WebKitUserContentManager* content, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer data) {
    (void)content;
    (void)data;
    g_autoptr(JSCValue) answer = jsc_value_new_string(jsc_value_get_context(value), "null");
    webkit_script_message_reply_return_value(reply, answer);
    return TRUE;
}

static void add_world_script(WebKitUserContentManager* content, const char* world, const char* source) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "least", world);
    WebKitUserScript* script = webkit_user_script_new_for_world(
        source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, NULL, NULL);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

static WebKitWebContext* make_context(void) {
    if (!getenv("LEAST_WEBKIT_DATA")) return g_object_ref(webkit_web_context_get_default());
    g_autofree gchar* data_dir = g_build_filename(g_get_user_data_dir(), "least-webkit", NULL);
    g_autofree gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "least-webkit", NULL);
    g_autoptr(WebKitWebsiteDataManager) data =
        webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, NULL);
    return webkit_web_context_new_with_website_data_manager(data);
}

int main(int argc, char** argv) {
    const char* renderer = getenv("ZAMA_RENDERER");
    const gboolean gpu = renderer && strcmp(renderer, "gpu") == 0        ? TRUE
                         : renderer && strcmp(renderer, "software") == 0 ? FALSE
                                                                         : has_render_node();
    if (!gpu) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);

    gtk_init(&argc, &argv);
    WebKitWebContext* web_context = make_context();
    webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const char* app_dir = getenv("LEAST_WEBKIT_APP_DIR");
    if (app_dir) {
        webkit_web_context_register_uri_scheme(web_context, "app", serve_app, (gpointer)app_dir, NULL);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
        if (!getenv("LEAST_WEBKIT_APP_PLAIN")) {
            webkit_security_manager_register_uri_scheme_as_secure(security, "app");
            webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
        }
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    /* The host's window: this size where nothing manages windows, else the whole screen. */
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_window_fullscreen(GTK_WINDOW(window));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* view = webkit_web_view_new_with_context(web_context);
    const char* accel = getenv("LEAST_WEBKIT_ACCELERATION");
    if (accel) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                         strcmp(accel, "never") == 0
                                                             ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                             : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    }
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    if (getenv("LEAST_WEBKIT_WORLD")) add_world_script(content, "least-world", "window.leastWorld = true;");
    if (getenv("LEAST_WEBKIT_BRIDGE")) {
        add_world_script(content, "least-bridge", kBridge);
        g_signal_connect(content, "script-message-with-reply-received::least", G_CALLBACK(answer_call), NULL);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    const char* address = argc > 1 ? argv[1] : app_dir ? "app://localhost/" : NULL;
    if (address)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><p>ZAMA CBT</p>", NULL);
    gtk_widget_show_all(window);
    if (getenv("LEAST_WEBKIT_FOCUS")) gtk_widget_grab_focus(view);
    gtk_main();
    return 0;
}
