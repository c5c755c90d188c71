/*
 * Builds the "app" service, whose commands ignore their arguments and reply with values fixed when
 * the service is made, except bundle_type, which reads the environment on each call.
 */
#include "services/app_info.hpp"

#include <cstdlib>

namespace zama::services {

Service app_info(const Identity& identity, std::string shell_version) {
    // Each constant moves its value into the returned lambda, so every call replies with the same
    // JSON.
    auto constant = [](nlohmann::json v) {
        return [v = std::move(v)](const nlohmann::json&, const Reply& reply) { reply(v); };
    };
    Service s{"app", {}};
    s.commands["version"] = constant(identity.version);
    s.commands["name"] = constant(identity.product_name);
    s.commands["identifier"] = constant(identity.identifier);
    s.commands["shell_version"] = constant(std::move(shell_version));
    s.commands["supports_multiple_windows"] = constant(false);
    s.commands["bundle_type"] = [](const nlohmann::json&, const Reply& reply) {
        // An AppImage launcher sets APPIMAGE; other installs report no bundle type.
        const char* image = std::getenv("APPIMAGE");
        reply(image && *image ? nlohmann::json("AppImage") : nlohmann::json(nullptr));
    };
    return s;
}

}  // namespace zama::services
