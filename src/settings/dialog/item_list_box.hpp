#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace vellicord {

// A list box of single items (host names, program paths) in the order they
// were added; each keeps its bytes exactly.
class ItemListBox : public QListWidget {
  public:
    explicit ItemListBox(const char* name);

    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    void Append(const std::string& item);
    // Removes the selected line, if one is selected.
    void RemoveSelected();
};

}  // namespace vellicord
