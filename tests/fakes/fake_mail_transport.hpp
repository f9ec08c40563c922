#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/mail_transport.hpp"

namespace vellicord::fakes {

// Records every message; answers with the queued outcomes in turn (success
// once the queue is empty). `duringSend` runs inside Send, as events would
// while a real component lets the event loop run.
class FakeMailTransport : public MailTransport {
  public:
    std::optional<std::string> Send(const MailMessage& message) override {
        sent.push_back(message);
        if (duringSend)
            duringSend();
        if (outcomes.empty())
            return std::nullopt;
        auto outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
    }

    std::vector<MailMessage> sent;
    std::deque<std::optional<std::string>> outcomes;
    std::function<void()> duringSend;
};

}  // namespace vellicord::fakes
