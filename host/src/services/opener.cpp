#include "services/opener.hpp"

namespace zama::services {

// Granted but unused by the page: an exam machine opens no outside programs, so both commands
// answer "not supported".
Service opener() {
    return Service{"opener", {}};
}

}  // namespace zama::services
