#pragma once
// The process service: relaunching the application ("plugin:process|restart").
#include "core/bridge.hpp"

namespace zama::services {

Service process();

}  // namespace zama::services
