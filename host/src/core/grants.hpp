#pragma once
// Which host commands a page may call: one window label, one origin, its top frame only, and a
// fixed list of plugin commands.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zama {

enum class GrantCheck { granted, other_window, other_origin, sub_frame, not_granted };

struct Grants {
    std::string window_label;
    std::string origin;
    std::set<std::string, std::less<>> commands;

    GrantCheck check(std::string_view window, std::string_view sender_origin, bool top_frame,
                     std::string_view command) const;
};

// Every command the page in window "main" may call ("plugin:<service>|<name>").
const std::vector<std::string>& granted_commands();

// The grants of one window and origin over granted_commands(); fails on a duplicate entry.
Result<Grants> make_grants(std::string window_label, std::string origin);

}  // namespace zama
