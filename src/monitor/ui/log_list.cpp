#include "monitor/ui/log_list.hpp"

namespace vellicord {

LogList::LogList(LogWindow& model, QWidget* parent) : QListWidget(parent), model_(model) {
    setObjectName(QStringLiteral("LogViewer"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A line longer than the window wraps, so it can be read whole; its
    // tooltip shows it too.
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    for (const auto& line : model_.Lines())
        Append(line);
    model_.SetObserver(
        {[this] { delete takeItem(0); }, [this](const std::string& line) { Append(line); }});
}

LogList::~LogList() {
    model_.SetObserver({});
}

// The list's design size: 8055 x 2790 twips at 15 twips a pixel.
QSize LogList::sizeHint() const {
    return {537, 186};
}

void LogList::Append(const std::string& line) {
    auto* item = new QListWidgetItem(QString::fromStdString(line));
    item->setToolTip(item->text());
    addItem(item);
    // Scrolling lays out every wrapped line again; a hidden list waits until
    // it is shown, so the hidden program does not measure text all day.
    if (isVisible())
        scrollToBottom();
}

void LogList::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    scrollToBottom();
}

}  // namespace vellicord
