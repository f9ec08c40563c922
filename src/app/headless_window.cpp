/*
 * Records the window state and runs the change callback only when the state really differs.
 */
#include "app/headless_window.hpp"

namespace vellicord {

void HeadlessWindow::SetWindowState(WindowState state) {
    if (state == state_)
        return;
    state_ = state;
    if (stateChanged_)
        stateChanged_();
}

}  // namespace vellicord
