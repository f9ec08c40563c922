#pragma once

#include <string>

namespace vellicord {

// The user's start-up entry that runs the program at log-in. Reading and
// writing it never fails loudly: an entry that cannot be read reads as "",
// and a failed write or removal is ignored.
class Autostart {
  public:
    virtual ~Autostart() = default;

    // What the entry should run: the running program's path.
    virtual std::string ProgramPath() const = 0;
    // What the entry runs now; "" when there is none or it cannot be read.
    virtual std::string CurrentEntry() = 0;
    virtual void SaveEntry(const std::string& command) = 0;
    virtual void RemoveEntry() = 0;
};

}  // namespace vellicord
