#pragma once

#include <string>
#include <vector>

#include "platform/ports/desktop_notifier.hpp"

namespace vellicord::fakes {

// Records each notification as "show" or "update" with its texts.
class RecordingDesktopNotifier : public DesktopNotifier {
  public:
    struct Call {
        std::string kind;
        DesktopNotice notice;
        bool operator==(const Call&) const = default;
    };

    void Show(const DesktopNotice& notice) override { calls.push_back({"show", notice}); }
    void Update(const DesktopNotice& notice) override { calls.push_back({"update", notice}); }

    std::vector<Call> calls;
};

}  // namespace vellicord::fakes
