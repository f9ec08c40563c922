#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vellicord::testing {

// Whether this is the project's CI run, where scripts/install-deps.sh --test
// has installed every tool a test needs.
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

inline bool PythonHasModule(const std::string& module) {
    const std::string command = "/usr/bin/python3 -c 'import " + module + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace vellicord::testing

// Ends the test when a tool it needs is missing: a failure under CI, a skip
// elsewhere.
#define VELLICORD_NEED_TOOL(available, missing)            \
    do {                                                   \
        if (!(available)) {                                \
            if (::vellicord::testing::InCi())              \
                FAIL() << missing << " (needed under CI)"; \
            GTEST_SKIP() << missing;                       \
        }                                                  \
    } while (false)
