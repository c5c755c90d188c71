#pragma once
// Keeps the view on the app origin: every navigation elsewhere (a link, a script, a dropped
// file) and every new window is refused.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gobject.hpp"

namespace zama::shell {

class NavigationPolicy {
  public:
    NavigationPolicy(WebKitWebView* view, std::string app_origin);
    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

  private:
    static gboolean on_decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);

    std::string app_origin_;
    Connection decide_, create_;
};

}  // namespace zama::shell
