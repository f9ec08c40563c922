#pragma once

namespace vellicord {

// The running program as a whole.
class Application {
  public:
    virtual ~Application() = default;
    // Ends the program: its event loop stops, or does not start when it has
    // not run yet. Returns to the caller; nothing of the program acts after.
    virtual void Quit() = 0;
};

}  // namespace vellicord
