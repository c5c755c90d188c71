/* The least WebKitGTK program: one window, one web view, one line of text. The start bench
 * measures it beside the host as the engine's own floor, so it chooses its renderer as the host
 * does (no render node under /dev/dri: the DMA-BUF renderer off), keeps the host's memory cache
 * model and otherwise WebKit's defaults, as the host does (settings, process model, sandbox).
 * Given an address, it shows that page instead of the line (the sign-in cost bench loads parts
 * of the sign-in screen in it). With LEAST_WEBKIT_WORLD set it also runs a one-line script in a
 * script world of its own with a message handler there, as the host's bridge does.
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

int main(int argc, char** argv) {
    const char* renderer = getenv("ZAMA_RENDERER");
    const gboolean gpu = renderer && strcmp(renderer, "gpu") == 0        ? TRUE
                         : renderer && strcmp(renderer, "software") == 0 ? FALSE
                                                                         : has_render_node();
    if (!gpu) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);

    gtk_init(&argc, &argv);
    webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    /* The host's window: this size where nothing manages windows, else the whole screen. */
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_window_fullscreen(GTK_WINDOW(window));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* view = webkit_web_view_new();
    if (getenv("LEAST_WEBKIT_WORLD")) {
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
        webkit_user_content_manager_register_script_message_handler_with_reply(content, "least", "least-world");
        WebKitUserScript* script = webkit_user_script_new_for_world(
            "window.leastWorld = true;", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            "least-world", NULL, NULL);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    if (argc > 1)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><p>ZAMA CBT</p>", NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
