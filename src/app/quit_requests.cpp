/*
 * While it lives, filters the application's events and hands each Quit event sent to the
 * application to the callback.
 */
#include "app/quit_requests.hpp"

#include <QCoreApplication>
#include <QEvent>

namespace vellicord {

QuitRequests::QuitRequests(std::function<void()> received) : received_(std::move(received)) {
    QCoreApplication::instance()->installEventFilter(this);
}

QuitRequests::~QuitRequests() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool QuitRequests::eventFilter(QObject* watched, QEvent* event) {
    if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
        return false;
    received_();
    // Returning true swallows the event, so Qt does not act on the quit itself.
    return true;
}

}  // namespace vellicord
