#pragma once

namespace vellicord {

// Makes sure only one copy of the program runs for the user.
class SingleInstance {
  public:
    virtual ~SingleInstance() = default;
    // True when no other instance runs; this process then stays the one
    // instance until it ends, however it ends.
    virtual bool Claim() = 0;
};

}  // namespace vellicord
