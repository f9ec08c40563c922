/*
 * Tests MatchesWildcard: "*" matches any run of characters, including none, "?" matches exactly
 * one, and the whole name must match with case counted.
 */
#include "notify/wildcard.hpp"

#include <gtest/gtest.h>

namespace vellicord {
namespace {

TEST(WildcardTest, StarsAndQuestionMarks) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    for (const Case& c : {
             // "*" may take nothing, so ".part" matches. "film.part.avi" fails because the match
             // must reach the end of the name. "film.PART" fails because case counts.
             Case{"*.part", "film.part", true},
             Case{"*.part", ".part", true},
             Case{"*.part", "film.part.avi", false},
             Case{"*.part", "film.PART", false},
             Case{"*.part", "film.part.part", true},
             Case{"incoming*.part", "incoming-old.part", true},
             Case{"incoming*.part", "other.part", false},
             Case{"*.?art", "a.dart", true},
             Case{"*.?art", "a.art", false},
             Case{"*", "", true},
             Case{"*a*b*c", "xaybzc", true},
             Case{"*a*b*c", "xaybzcd", false},
             Case{"a**", "a", true},
         }) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

TEST(WildcardTest, ManyStarsStayFast) {
    const std::string name(2000, 'a');
    // Eleven stars over 2000 characters with no "b" anywhere. The test finishes in reasonable time
    // only if matching does not retry every possible split for each star.
    EXPECT_FALSE(MatchesWildcard("*a*a*a*a*a*a*a*a*a*a*b", name));
}

}  // namespace
}  // namespace vellicord
