#pragma once

#include <string_view>

namespace vellicord {

// File-name wildcards: '*' matches any run of characters (also none), '?'
// exactly one; everything else matches itself, letter case included.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace vellicord
