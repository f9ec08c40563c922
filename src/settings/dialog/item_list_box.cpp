/*
 * Holds each line's exact bytes beside the UTF-8 text it shows, so Items returns what SetItems or
 * Append received even when the bytes are not valid UTF-8.
 */
#include "settings/dialog/item_list_box.hpp"

namespace vellicord {

ItemListBox::ItemListBox(const char* name) {
    setObjectName(QString::fromLatin1(name));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ItemListBox::SetItems(const std::vector<std::string>& items) {
    // Drops the old lines first, so the list ends up equal to items.
    clear();
    for (const std::string& item : items)
        Append(item);
}

std::vector<std::string> ItemListBox::Items() const {
    std::vector<std::string> items;
    // Reads the stored bytes under UserRole, not the shown text.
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

// The selection, not the focus row: a line deselected with Ctrl+click keeps
// the focus but must stay.
void ItemListBox::RemoveSelected() {
    const QList<QListWidgetItem*> selected = selectedItems();
    // With single selection at most one line is selected.
    if (!selected.isEmpty())
        delete takeItem(row(selected.first()));
}

}  // namespace vellicord
