#pragma once
// The link-opening service: opening links and revealing files.
#include "core/bridge.hpp"

namespace zama::services {

Service opener();

}  // namespace zama::services
