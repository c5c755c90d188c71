#include "services/process_service.hpp"

namespace zama::services {

// Registered so the grant table and start-up order hold; "restart" answers "not supported"
// until relaunching lands with the self-update work.
Service process() {
    return Service{"process", {}};
}

}  // namespace zama::services
