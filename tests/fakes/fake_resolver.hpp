#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ports/resolver.hpp"

namespace vellicord::fakes {

// Resolves the names the test lists; any other name gives "".
class FakeResolver : public Resolver {
  public:
    std::string LookupAddress(const std::string& host) override {
        lookups.push_back(host);
        const auto found = addresses.find(host);
        return found == addresses.end() ? std::string() : found->second;
    }

    std::map<std::string, std::string> addresses;
    std::vector<std::string> lookups;
};

}  // namespace vellicord::fakes
