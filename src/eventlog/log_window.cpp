/*
 * Keeps at most the newest 14 lines in a deque. When full, it drops the oldest line before
 * appending, and tells the observer of each change.
 */
#include "eventlog/log_window.hpp"

namespace vellicord {

void LogWindow::Add(std::string line) {
    if (lines_.size() > kCapacity - 1) {
        lines_.pop_front();
        if (observer_.firstLineRemoved)
            observer_.firstLineRemoved();
    }
    lines_.push_back(std::move(line));
    if (observer_.lineAppended)
        observer_.lineAppended(lines_.back());
}

}  // namespace vellicord
