#include "shell/web_context.hpp"

#include <string>

#include "shell/app_scheme.hpp"

namespace zama::shell {

namespace {
std::string user_dir(const char* base, const std::string& identifier) {
    g_autofree gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
    return path;
}
}  // namespace

std::string user_data_dir(const Context& context) {
    return user_dir(g_get_user_data_dir(), context.identity.identifier);
}

Ref<WebKitWebContext> make_web_context(const Context& context, bool automation) {
    const std::string data_dir = user_data_dir(context);
    const std::string cache_dir = user_dir(g_get_user_cache_dir(), context.identity.identifier);
    g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    auto web_context = adopt(webkit_web_context_new_with_website_data_manager(data));
    // One application page, its files served from the executable: there is no going back to an
    // earlier document and no resource worth keeping once the page lets it go, so the smallest
    // memory caches (no back/forward cache, no dead resources held) serve it as well as any.
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    if (!context.development) register_app_scheme(web_context.get(), context);
    if (automation) webkit_web_context_set_automation_allowed(web_context.get(), TRUE);
    return web_context;
}

}  // namespace zama::shell
