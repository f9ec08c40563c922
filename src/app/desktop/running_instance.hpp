#pragma once

#include <QObject>
#include <functional>

namespace vellicord {

// The desktop program's answer to a second start: the first instance offers
// "show your window" on the session bus, and a second start asks for it
// before it leaves.
class RunningInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.vellicord.Vellicord")

  public:
    explicit RunningInstance(std::function<void()> showWindow);

    // Offers the request on the session bus; nothing happens without a bus.
    void Serve();

    // Asks the instance that runs already to show its window; false when
    // none answered within a short time.
    static bool AskToShowWindow();

  public slots:
    Q_SCRIPTABLE void ShowWindow();

  private:
    std::function<void()> showWindow_;
};

}  // namespace vellicord
