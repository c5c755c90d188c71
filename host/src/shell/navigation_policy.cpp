// Answers the view's decide-policy signal by ignoring every new-window request and every
// navigation that navigation_allowed rejects for the app origin, and answers its create signal
// with no view. Both handlers stay connected through the Connection members for as long as the
// policy lives.
#define G_LOG_DOMAIN "zama-host"
#include "shell/navigation_policy.hpp"

#include "core/origin.hpp"

namespace zama::shell {

NavigationPolicy::NavigationPolicy(WebKitWebView* view, std::string app_origin)
    : app_origin_(std::move(app_origin)),
      decide_(view, "decide-policy", G_CALLBACK(on_decide), this),
      create_(view, "create", G_CALLBACK(on_create), nullptr) {}

gboolean NavigationPolicy::on_decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self) {
    const auto* policy = static_cast<const NavigationPolicy*>(self);
    // Returning TRUE after ignoring marks the decision as handled; FALSE at the end leaves other
    // decision types, such as responses, to WebKit's default.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // A request with no URI is refused the same way as one to another origin.
        if (!uri || !navigation_allowed(policy->app_origin_, uri)) {
            g_message("refused navigation away from the app");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

GtkWidget* NavigationPolicy::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;  // no second view, whatever asks for it
}

}  // namespace zama::shell
