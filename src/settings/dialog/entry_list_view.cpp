/*
 * Each cell keeps the entry's bytes under Qt::UserRole and shows its text separately. Rows
 * therefore returns the stored bytes, never the shown text or the stars. Rows are top-level items
 * only, indexed from 0 in display order.
 */
#include "settings/dialog/entry_list_view.hpp"

#include <QHeaderView>

namespace vellicord {

EntryListView::EntryListView(const char* name, const QStringList& columns, int passwordColumn)
    : passwordColumn_(passwordColumn) {
    setObjectName(QString::fromLatin1(name));
    setColumnCount(static_cast<int>(columns.size()));
    setHeaderLabels(columns);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // Every column as wide as its widest cell or caption; a long list scrolls sideways.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
}

void EntryListView::SetRows(const std::vector<Entry>& rows) {
    // Replaces the current rows rather than merging with them.
    clear();
    for (const Entry& row : rows)
        Append(row);
}

std::vector<Entry> EntryListView::Rows() const {
    std::vector<Entry> rows;
    for (int index = 0; index < topLevelItemCount(); ++index)
        rows.push_back(Row(index));
    return rows;
}

void EntryListView::Append(const Entry& row) {
    auto* item = new QTreeWidgetItem;
    // Cells past the last column are dropped. Missing cells stay empty and read back as empty
    // strings.
    for (int column = 0; column < columnCount() && column < static_cast<int>(row.size());
         ++column) {
        const QByteArray bytes = QByteArray::fromStdString(row[column]);
        item->setData(column, Qt::UserRole, bytes);
        // The stars count bytes, so a 6-byte cell shows six stars.
        item->setText(column, column == passwordColumn_ ? QString(bytes.size(), QLatin1Char('*'))
                                                        : QString::fromUtf8(bytes));
    }
    addTopLevelItem(item);
}

// The selection, not the focus row: a row deselected with Ctrl+click keeps
// the focus but must not be acted on.
int EntryListView::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

Entry EntryListView::Row(int index) const {
    Entry row;
    const QTreeWidgetItem* item = topLevelItem(index);
    // An out-of-range index has no item and gives an empty entry. Otherwise there is one cell per
    // column.
    for (int column = 0; item && column < columnCount(); ++column)
        row.push_back(item->data(column, Qt::UserRole).toByteArray().toStdString());
    return row;
}

void EntryListView::RemoveRow(int index) {
    // An out-of-range index takes no item, so nothing is deleted.
    delete takeTopLevelItem(index);
}

}  // namespace vellicord
