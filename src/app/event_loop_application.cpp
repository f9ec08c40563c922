#include "app/event_loop_application.hpp"

#include <QCoreApplication>

namespace vellicord {

// Not quit(): that asks every window to close first, and the main window's
// close box only hides it, which would cancel the quit.
void EventLoopApplication::Quit() {
    stop_.Raise();
    QCoreApplication::exit(0);
}

}  // namespace vellicord
