#pragma once

#include <QObject>
#include <functional>

namespace vellicord {

// A request to the application to quit, as the desktop session sends when
// it ends, goes to `received` instead of closing the windows.
class QuitRequests : public QObject {
    Q_OBJECT

  public:
    explicit QuitRequests(std::function<void()> received);
    ~QuitRequests() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> received_;
};

}  // namespace vellicord
