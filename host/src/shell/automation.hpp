#pragma once
// Test builds only (ZAMA_TEST_AUTOMATION): the --automation flag lets WebKitWebDriver drive the
// window. A release build has neither the flag nor the code behind it.
#include <webkit2/webkit2.h>

#include <vector>

#include "core/context.hpp"
#include "shell/gobject.hpp"

namespace zama::shell {

// Whether this run is driven by WebKitWebDriver; always false outside test builds.
bool automation_requested(int argc, char** argv);

#ifdef ZAMA_TEST_AUTOMATION
// Answers the driver's sessions with our application's name and our one view. The web context
// must already allow automation (make_web_context).
class Automation {
  public:
    // view and identity must outlive this.
    Automation(WebKitWebContext* web_context, WebKitWebView* view, const Identity& identity);
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

  private:
    static void on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* on_create_view(WebKitAutomationSession*, gpointer self);

    WebKitWebView* view_;
    const Identity& identity_;
    Connection started_;
    std::vector<Connection> sessions_;
};
#endif

}  // namespace zama::shell
