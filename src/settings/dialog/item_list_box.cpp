#include "settings/dialog/item_list_box.hpp"

namespace vellicord {

ItemListBox::ItemListBox(const char* name) {
    setObjectName(QString::fromLatin1(name));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ItemListBox::SetItems(const std::vector<std::string>& items) {
    clear();
    for (const std::string& item : items)
        Append(item);
}

std::vector<std::string> ItemListBox::Items() const {
    std::vector<std::string> items;
    for (int row = 0; row < count(); ++row)
        items.push_back(item(row)->data(Qt::UserRole).toByteArray().toStdString());
    return items;
}

void ItemListBox::Append(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    auto* line = new QListWidgetItem(QString::fromUtf8(bytes));
    line->setData(Qt::UserRole, bytes);
    addItem(line);
}

void ItemListBox::RemoveSelected() {
    if (currentRow() >= 0)
        delete takeItem(currentRow());
}

}  // namespace vellicord
