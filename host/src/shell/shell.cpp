// Builds the host around one GTK main loop: the web context and view, the window, the bridge with
// its page channel and events, the services, the navigation policy and the second-start listener.
// It then loads the start URL and runs the loop until the window quits it. Locals are destroyed in
// reverse order of declaration, so the main queue, declared before the bridge, outlives the
// bridge, channel and watchers.
#define G_LOG_DOMAIN "zama-host"
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "core/bridge.hpp"
#include "core/host_events.hpp"
#include "shell/automation.hpp"
#include "shell/main_queue.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/page_channel.hpp"
#include "shell/second_start.hpp"
#include "shell/web_context.hpp"
#include "shell/web_view.hpp"
#include "shell/webview_queries.hpp"
#include "shell/window.hpp"
#include "shell/window_queries.hpp"
#include "shell/window_watch.hpp"

namespace zama::shell {

namespace {
std::string engine_version() {
    return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
}

void log_line(const std::string& line) {
    g_message("%s", line.c_str());
}
}  // namespace

Result<int> run(const Context& context, const services::AppBuilder& builder, int argc, char** argv, int instance_fd) {
    // Read before gtk_init_check, which may remove the options GTK recognises from argc and argv.
    const bool automation = automation_requested(argc, argv);
    if (!gtk_init_check(&argc, &argv)) return Error{ErrorCode::unavailable, "cannot open the display"};

    const Ref<WebKitWebContext> web_context = make_web_context(context, automation);
    Window window(context.window, context.icon, make_web_view(web_context.get(), context.window, automation));

    // Declared before the bridge: the services' threads end with the bridge, before the queue.
    MainQueue main_queue;
    Bridge bridge(context.grants, log_line);
    const PageChannel channel(window, bridge, context);
    HostEvents events(channel.sink());
    const WindowWatch watch(window, events);
    // The services reach the page through channel.sink(), post back from their threads through
    // main_queue, and close the window only through window.close().
    services::assemble(
        bridge, builder, context,
        {channel.sink(),
         main_queue.poster(),
         [&window] { window.close(); },
         engine_version(),
         {window_queries(window, context.window), webview_queries(window, context.window.label), events.service()}});
    const NavigationPolicy policy(window.view(), context.app_origin);
#ifdef ZAMA_TEST_AUTOMATION
    // Stays empty unless automation was requested on the command line.
    std::optional<Automation> driver;
    if (automation) driver.emplace(web_context.get(), window.view(), context.identity);
#endif

    const SecondStartListener second_start(window, instance_fd);
    window.show();
    webkit_web_view_load_uri(window.view(), context.start_url.c_str());
    gtk_main();
    // The page and its channel go next; work still finishing elsewhere reaches nobody.
    main_queue.close();
    return 0;
}

}  // namespace zama::shell
