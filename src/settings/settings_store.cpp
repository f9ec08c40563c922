/*
 * Keeps a parsed copy of one INI file in step with the file on disk. It uses the file's stamp to
 * skip parsing again when nothing has changed. Reads call Refresh first, unless a SaveTogether
 * batch is open; then they answer from the batch's pending copy. A single edit goes through
 * Change, which edits a copy, writes it atomically and only then adopts it. SaveTogether gathers
 * every edit in pending_ and writes once at the end.
 */
#include "settings/settings_store.hpp"

#include "platform/ports/run_time_error.hpp"

namespace vellicord {

SettingsStore::SettingsStore(FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {}

void SettingsStore::Refresh() {
    // A missing file gives no stamp, and the stamp is compared with the one kept for the text now
    // in document_.
    const std::optional<FileStamp> stamp = files_.Stamp(path_);
    // loaded_ makes the first call parse even when both stamps are empty, as they are for a file
    // that does not exist yet.
    if (loaded_ && stamp == stamp_)
        return;
    std::string text;
    // With no stamp there is no file, so text stays empty and parses to an empty document.
    if (stamp) {
        try {
            text = files_.ReadAll(path_);
        } catch (const RunTimeError& error) {
            // Removed between the look and the read: it reads as no file.
            if (error.Number() != static_cast<int>(ErrorNumber::FileNotFound))
                throw;
        }
    }
    document_ = IniDocument::Parse(text);
    stamp_ = stamp;
    loaded_ = true;
}

std::string SettingsStore::GetSetting(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) {
    // During a batch the file is not looked at, so the edits made so far are what is read back.
    if (!pending_)
        Refresh();
    std::optional<std::string> value = (pending_ ? *pending_ : document_).Find(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::vector<IniDocument::Entry> SettingsStore::Entries() {
    if (!pending_)
        Refresh();
    return (pending_ ? *pending_ : document_).Entries();
}

template <typename Edit>
void SettingsStore::Change(Edit&& edit) {
    if (pending_) {
        // The edit is called before the ||, so it runs even when pendingChanged_ is already true;
        // in the other order short-circuiting would skip it.
        pendingChanged_ = edit(*pending_) || pendingChanged_;
        return;
    }
    Refresh();
    // The edit is made on a copy and kept only once the file holds it.
    IniDocument edited = document_;
    // An edit returns false when it changed nothing, for example a Set that stores the same value
    // or a Delete of an absent key, and then nothing is written.
    if (!edit(edited))
        return;
    files_.ReplaceAtomically(path_, edited.Serialize());
    document_ = std::move(edited);
    // The stamp is taken after our own write, so the next Refresh does not parse again the text it
    // already holds.
    stamp_ = files_.Stamp(path_);
}

void SettingsStore::SaveSetting(std::string_view section, std::string_view key,
                                std::string_view value) {
    Change([&](IniDocument& document) { return document.Set(section, key, value); });
}

void SettingsStore::DeleteSetting(std::string_view section, std::string_view key) {
    Change([&](IniDocument& document) { return document.Delete(section, key); });
}

void SettingsStore::SaveTogether(const std::function<void()>& edits) {
    if (pending_) {
        edits();
        return;
    }
    Refresh();
    // The batch starts from a fresh copy of the file's contents; pendingChanged_ records whether
    // any edit inside it reported a change.
    pending_ = document_;
    pendingChanged_ = false;
    try {
        edits();
    } catch (...) {
        // Leaving the batch on a throw is what keeps later calls from being routed to a stale
        // pending copy.
        pending_.reset();
        throw;
    }
    IniDocument edited = std::move(*pending_);
    pending_.reset();
    // A batch whose edits changed nothing writes nothing and leaves the stamp as it was.
    if (!pendingChanged_)
        return;
    files_.ReplaceAtomically(path_, edited.Serialize());
    document_ = std::move(edited);
    stamp_ = files_.Stamp(path_);
}

}  // namespace vellicord
