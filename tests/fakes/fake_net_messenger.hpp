#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ports/net_messenger.hpp"
#include "platform/ports/run_time_error.hpp"

namespace vellicord::fakes {

// Records (destination, text) pairs; can be told to fail as a broken
// delivery path would.
class FakeNetMessenger : public NetMessenger {
  public:
    void Send(const std::string& destination, const std::string& text) override {
        sent.emplace_back(destination, text);
        if (fail)
            throw RunTimeError(ErrorNumber::InternalError);
    }

    bool ShowsHere(const std::string& destination) override { return destination == here; }

    std::vector<std::pair<std::string, std::string>> sent;
    bool fail = false;
    // The one destination whose messages show on this desktop.
    std::string here = "this-user";
};

}  // namespace vellicord::fakes
