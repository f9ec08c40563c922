#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <vector>

#include "settings/numbered_entries.hpp"

namespace vellicord {

// A list of numbered entries in columns, in the order they were added. The
// cells keep the entry's bytes exactly; a password column shows one "*" per
// character of its (scrambled) cell.
class EntryListView : public QTreeWidget {
  public:
    EntryListView(const char* name, const QStringList& columns, int passwordColumn = -1);

    void SetRows(const std::vector<Entry>& rows);
    std::vector<Entry> Rows() const;
    void Append(const Entry& row);
    // The selected entry's index; -1 when none is selected.
    int SelectedRow() const;
    Entry Row(int index) const;
    void RemoveRow(int index);

  private:
    int passwordColumn_;
};

}  // namespace vellicord
