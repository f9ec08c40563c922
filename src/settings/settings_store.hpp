#pragma once

#include <optional>
#include <string>

#include "platform/ports/file_system.hpp"
#include "settings/ini_document.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// The settings, kept in one INI file. The file is parsed again only when it
// has changed since it was last read, so an edit made by a person or another
// tool shows at the next read, and an unchanged file costs one look at its
// stamp. Every change is written at once, atomically, over the whole file;
// the changes made inside SaveTogether are written as one.
//
// A file that cannot be read raises RunTimeError (75, naming the file and the
// reason) and is never written over; a failed write raises and leaves both
// the file and what this store reads unchanged.
class SettingsStore : public Settings {
  public:
    SettingsStore(FileSystem& files, std::string path);

    using Settings::GetSetting;
    std::string GetSetting(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) override;
    void SaveSetting(std::string_view section, std::string_view key,
                     std::string_view value) override;
    void DeleteSetting(std::string_view section, std::string_view key) override;
    // The edits go to a copy of the document that is written once at the end;
    // nothing is written when they raise. A nested call joins the outer one.
    void SaveTogether(const std::function<void()>& edits) override;

    // Every stored key with its value, in the order of the file.
    std::vector<IniDocument::Entry> Entries();

    const std::string& Path() const { return path_; }

  private:
    // Brings the document up to date with the file.
    void Refresh();
    template <typename Edit>
    void Change(Edit&& edit);

    FileSystem& files_;
    std::string path_;
    IniDocument document_;
    bool loaded_ = false;
    std::optional<FileStamp> stamp_;  // of the text in document_; nothing for no file
    // While SaveTogether runs: the edited copy, and whether anything changed.
    std::optional<IniDocument> pending_;
    bool pendingChanged_ = false;
};

}  // namespace vellicord
