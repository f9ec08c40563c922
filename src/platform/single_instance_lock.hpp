#pragma once

#include <string>

#include "platform/ports/single_instance.hpp"

namespace vellicord {

// One instance per user: an exclusive lock on `vellicord.lock` in the
// user's runtime folder. The system drops the lock when the process ends,
// however it ends, so a killed instance never blocks the next start.
class SingleInstanceLock : public SingleInstance {
  public:
    explicit SingleInstanceLock(std::string folder);
    ~SingleInstanceLock() override;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // $XDG_RUNTIME_DIR when it names a folder, else `stateFolder`.
    static std::string DefaultFolder(const std::string& stateFolder);

    // A lock that cannot be made at all (no folder, no permission) does not
    // keep the program from running.
    bool Claim() override;

  private:
    std::string path_;
    int descriptor_ = -1;
};

}  // namespace vellicord
