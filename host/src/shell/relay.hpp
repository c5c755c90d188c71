#pragma once
// Injected into the top frame of the app origin only, in the bridge's own script world: the
// page's world never sees window.webkit, and sub-frames cannot reach the host. The page talks
// to it with DOM events whose details are JSON texts (see src/host/bridge.ts).
#include <string>

namespace zama::shell {

inline constexpr const char* kBridgeWorld = "zama-bridge";
inline constexpr const char* kBridgeHandler = "zama";

// The relay's source, with the bridge's size limit and its error text written in.
std::string relay_script();

}  // namespace zama::shell
