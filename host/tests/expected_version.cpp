/*
 * Returns the version string compiled in as ZAMA_EXPECTED_VERSION.
 */
#include "expected_version.hpp"

namespace zama::testing {

const char* expected_version() {
    return ZAMA_EXPECTED_VERSION;
}

}  // namespace zama::testing
