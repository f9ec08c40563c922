#pragma once

#include <string>

namespace vellicord {

// A notification on the desktop of the user running the program.
struct DesktopNotice {
    // Which picture goes with it: the line lost, or back.
    enum class Picture { LineDown, LineUp };

    std::string summary;
    std::string body;
    Picture picture = Picture::LineDown;

    bool operator==(const DesktopNotice&) const = default;
};

// Shows desktop notifications. Delivery is best effort: without a
// notification service nothing shows and nothing is reported.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;

    // Puts up a new notification, the one later Updates change.
    virtual void Show(const DesktopNotice& notice) = 0;
    // Changes the notification Show put up last, in place.
    virtual void Update(const DesktopNotice& notice) = 0;
};

}  // namespace vellicord
