#include "services/process_service.hpp"

namespace zama::services {

Service process(const Launch& launch, RestartRequest request, std::function<void()> close_window) {
    Service s{"process", {}};
    s.commands["restart"] = [launch, request, close = std::move(close_window)](const nlohmann::json&,
                                                                               const Reply& reply) {
        // Checked now: once the window is closed nobody is left to tell.
        if (auto ok = can_relaunch(launch); !ok) return reply(ok.error());
        request->store(true);
        reply(nlohmann::json(nullptr));
        if (close) close();
    };
    return s;
}

}  // namespace zama::services
