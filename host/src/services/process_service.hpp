#pragma once
// The process service: "plugin:process|restart" closes the window as a user's close would, so
// the page's last writes are kept, and asks run() to start the application again; "exit" is
// not granted.
#include <atomic>
#include <functional>
#include <memory>

#include "core/bridge.hpp"
#include "services/launch.hpp"

namespace zama::services {

// Set once a restart has been asked for; run() reads it when the window has closed.
using RestartRequest = std::shared_ptr<std::atomic<bool>>;

Service process(const Launch& launch, RestartRequest request, std::function<void()> close_window);

}  // namespace zama::services
