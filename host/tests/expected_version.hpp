#pragma once
// The version this build was configured as (package.json's, or ZAMA_VERSION's), compiled into one
// small object of its own: building the tree as another version (the window tests' release does)
// then rebuilds that object and relinks, instead of compiling every test again.
namespace zama::testing {

const char* expected_version();

}  // namespace zama::testing
