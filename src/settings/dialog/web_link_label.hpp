#pragma once

#include <QLabel>
#include <functional>
#include <string>

namespace vellicord {

// The product's web address, drawn as a link. A click opens it; a double
// click opens it once for its first click and once more for the double click.
class WebLinkLabel : public QLabel {
  public:
    WebLinkLabel(const std::string& address, std::function<void()> open);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::function<void()> open_;
    // The release that ends a double click is not a click of its own.
    bool endingDoubleClick_ = false;
};

}  // namespace vellicord
