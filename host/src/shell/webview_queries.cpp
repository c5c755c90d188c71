/*
 * Builds the webview service's three commands, each answering at once from the label or the view's
 * current allocation.
 */
#include "shell/webview_queries.hpp"

namespace zama::shell {

Service webview_queries(const Window& window, const std::string& label) {
    using nlohmann::json;
    Service s{"webview", {}};
    // The lambdas keep a raw pointer, so window must outlive the service.
    const Window* w = &window;
    s.commands["get_all_webviews"] = [label](const json&, const Reply& reply) {
        reply(json::array({{{"label", label}, {"windowLabel", label}}}));
    };
    s.commands["webview_position"] = [w](const json&, const Reply& reply) {
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(w->view()), &a);
        const int sc = gtk_widget_get_scale_factor(GTK_WIDGET(w->gtk()));
        // The allocation is in logical pixels; scaling gives device pixels, e.g. x 10 at scale 2
        // reports 20.
        reply(json{{"x", a.x * sc}, {"y", a.y * sc}});
    };
    s.commands["webview_size"] = [w](const json&, const Reply& reply) {
        const int sc = gtk_widget_get_scale_factor(GTK_WIDGET(w->gtk()));
        reply(json{{"width", gtk_widget_get_allocated_width(GTK_WIDGET(w->view())) * sc},
                   {"height", gtk_widget_get_allocated_height(GTK_WIDGET(w->view())) * sc}});
    };
    return s;
}

}  // namespace zama::shell
