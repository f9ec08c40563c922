#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace vellicord {

// The log window's lines (`LogViewer`): oldest at the top, at most 14.
// A view observes it through the two callbacks.
class LogWindow {
  public:
    static constexpr std::size_t kCapacity = 14;

    struct Observer {
        std::function<void()> firstLineRemoved;
        std::function<void(const std::string&)> lineAppended;
    };

    void Add(std::string line);
    const std::deque<std::string>& Lines() const { return lines_; }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    std::deque<std::string> lines_;
    Observer observer_;
};

}  // namespace vellicord
