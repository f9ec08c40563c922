#pragma once

#include <string>

namespace vellicord {

// The desktop's "open" action: an executable is started, a document or web
// address goes to the application the desktop associates with it. Whether it
// worked is not reported.
class Shell {
  public:
    virtual ~Shell() = default;

    virtual void Open(const std::string& item) = 0;
};

}  // namespace vellicord
