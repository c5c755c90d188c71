/*
 * In test builds, automation_requested looks for an exact "--automation" argument. Automation
 * listens for the web context's automation-started signal; for each session it sets the product
 * name, and the version when it parses, then answers the session's create-web-view requests with
 * the one view. Other builds always return false.
 */
#include "shell/automation.hpp"

#include <cstring>

#include "services/semver.hpp"

namespace zama::shell {

#ifdef ZAMA_TEST_AUTOMATION
bool automation_requested(int argc, char** argv) {
    // Starts at 1 to skip the program name; only an exact match counts, so "--automation=1" does
    // not.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0) return true;
    }
    return false;
}

Automation::Automation(WebKitWebContext* web_context, WebKitWebView* view, const Identity& identity)
    : view_(view), identity_(identity), started_(web_context, "automation-started", G_CALLBACK(on_started), this) {}

void Automation::on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* automation = static_cast<Automation*>(self);
    g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
    webkit_application_info_set_name(info, automation->identity_.product_name.c_str());
    // The version is set only when it parses; otherwise the session gets just the name.
    if (const auto v = services::parse_version(automation->identity_.version)) {
        webkit_application_info_set_version(info, static_cast<guint64>(v->major), static_cast<guint64>(v->minor),
                                            static_cast<guint64>(v->patch));
    }
    webkit_automation_session_set_application_info(session, info);
    // Each session's connection is kept in sessions_, so it is disconnected when the Automation
    // goes.
    automation->sessions_.emplace_back(session, "create-web-view", G_CALLBACK(on_create_view), self);
}

WebKitWebView* Automation::on_create_view(WebKitAutomationSession*, gpointer self) {
    // Every create-web-view request gets the same view.
    return static_cast<Automation*>(self)->view_;
}
#else
bool automation_requested(int, char**) {
    return false;
}
#endif

}  // namespace zama::shell
