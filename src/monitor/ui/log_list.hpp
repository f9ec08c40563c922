#pragma once

#include <QListWidget>

#include "eventlog/log_window.hpp"

namespace vellicord {

// `LogViewer`: the log window's lines as a list, kept in step with the
// event log's model for as long as the list lives.
class LogList : public QListWidget {
    Q_OBJECT

  public:
    explicit LogList(LogWindow& model, QWidget* parent = nullptr);
    ~LogList() override;

    QSize sizeHint() const override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Append(const std::string& line);

    LogWindow& model_;
};

}  // namespace vellicord
