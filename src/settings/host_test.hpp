#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ports/message_box.hpp"
#include "platform/ports/reachability.hpp"

namespace vellicord {

// The configuration dialog's "Test" of the host list: asks whether each host
// can be reached, first to last, waiting for each answer. A host that cannot
// is named in a message box the user closes; one that can is named in the
// status bar. The status bar ends with the verdict. Changes no setting.
// Returns whether every host answered (an empty list passes).
bool TestHosts(const std::vector<std::string>& hosts, Reachability& reachability,
               MessageBox& messageBox, const std::function<void(const std::string&)>& showStatus);

}  // namespace vellicord
