#include "notify/wildcard.hpp"

namespace vellicord {

// Greedy matching with one backtrack point: linear in practice and never
// exponential, whatever the number of stars.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    std::string_view::size_type p = 0;
    std::string_view::size_type n = 0;
    std::string_view::size_type starAt = std::string_view::npos;
    std::string_view::size_type resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace vellicord
