// The settings file's text as anyone may have left it, then one setting set
// and deleted: the text must come back byte for byte, every value must read
// back exactly, also from the written text, and no other setting may change.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_rules.hpp"
#include "platform/ports/run_time_error.hpp"
#include "settings/ini_document.hpp"

namespace vellicord {
namespace {

using fuzz::Require;
using Setting = std::tuple<std::string, std::string, std::string>;

// Asks CheckName and turns its RunTimeError into false; any error number but 5 fails the run, so
// the name check here and the refusal inside Set must raise the same error.
bool IsStorableName(std::string_view name) {
    try {
        CheckName(name);
        return true;
    } catch (const RunTimeError& error) {
        Require(error.Number() == 5, "a name that cannot be stored raises error 5");
        return false;
    }
}

bool IsAt(const IniDocument::Entry& entry, std::string_view section, std::string_view key) {
    // Both section and key must compare equal under CompareNoCase; SettingsBesides uses this to
    // leave out the setting under test.
    return CompareNoCase(entry.section, section) == 0 && CompareNoCase(entry.key, key) == 0;
}

// Every setting the document holds, in the order of the file, but the one at
// `section`/`key`; each must also be what Find gives.
std::vector<Setting> SettingsBesides(const IniDocument& document, std::string_view section,
                                     std::string_view key) {
    // The list is built in entry order, so comparing two such lists also checks that no other
    // setting moved.
    std::vector<Setting> settings;
    for (const auto& entry : document.Entries()) {
        // Entries sharing one section and key with different values would fail here, since Find
        // gives a single answer for both.
        Require(document.Find(entry.section, entry.key) == entry.value,
                "every setting listed reads as listed");
        if (!IsAt(entry, section, key))
            settings.emplace_back(entry.section, entry.key, entry.value);
    }
    return settings;
}

// Unlike SettingsBesides this keeps the setting under test, so a comparison covers it and its
// place in the order too.
std::vector<Setting> AllSettings(const IniDocument& document) {
    std::vector<Setting> settings;
    for (const auto& entry : document.Entries())
        settings.emplace_back(entry.section, entry.key, entry.value);
    return settings;
}

void CheckValueText(std::string_view value) {
    // Runs on every input, even when the names are refused, because it depends only on the value.
    const std::string encoded = EncodeValue(value);
    Require(DecodeValue(encoded) == value, "a value's text decodes to the value");
    Require(fuzz::IsUtf8(encoded), "a value's text is UTF-8");
    for (const char c : encoded) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass this test; the UTF-8 check above covers them.
        Require(byte >= 0x20 && byte != 0x7F, "a value's text holds no control byte");
    }
    Require(encoded.empty() || (encoded.front() != ' ' && encoded.back() != ' '),
            "a value's text has no blank at either end");
}

void CheckSetAndDelete(const std::string& text, const std::string& section, const std::string& key,
                       const std::string& value) {
    IniDocument document = IniDocument::Parse(text);
    // Taken before Set and without the target, whether or not it was already there, so the same
    // list serves after Set and after Delete.
    const auto others = SettingsBesides(document, section, key);

    document.Set(section, key, value);
    Require(document.Find(section, key) == value, "a value set reads back exactly");
    Require(SettingsBesides(document, section, key) == others,
            "setting one value leaves every other setting as it was");
    // Set reports whether it changed the document, so a second Set of the same value must return
    // false.
    Require(!document.Set(section, key, value), "setting the same value changes nothing");

    const std::string written = document.Serialize();
    // Parsed from the written text, then written again: the writer's output must read to the same
    // entries and be a fixed point of Parse and Serialize.
    const IniDocument reread = IniDocument::Parse(written);
    Require(reread.Find(section, key) == value, "a value set reads back from the written text");
    Require(AllSettings(reread) == AllSettings(document),
            "the written text holds the same settings");
    Require(reread.Serialize() == written, "the written text reads and writes back unchanged");

    // Works on the document in memory, where the setting was just set, so Delete must find it.
    Require(document.Delete(section, key), "deleting a setting that is there changes the text");
    Require(!document.Find(section, key), "a deleted setting is gone");
    // Rereading the written text checks the deletion in the bytes, not only in memory.
    const IniDocument afterDelete = IniDocument::Parse(document.Serialize());
    Require(!afterDelete.Find(section, key), "a deleted setting stays gone in the written text");
    Require(SettingsBesides(afterDelete, section, key) == others,
            "deleting one setting leaves every other setting as it was");
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    FuzzedDataProvider input(data, size);
    // The three strings take their bytes first, capped at 24, 24 and 200 characters; whatever is
    // left becomes the file text, so a short input leaves little or no text.
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(200);
    const std::string text = input.ConsumeRemainingBytesAsString();

    // Checked on the raw text for every input, before any name is judged.
    fuzz::Require(IniDocument::Parse(text).Serialize() == text,
                  "a file read and written back unchanged is the same bytes");
    CheckValueText(value);
    // Both names must be storable for the set-and-delete path; otherwise Set must throw error 5
    // before touching the document.
    if (IsStorableName(section) && IsStorableName(key)) {
        CheckSetAndDelete(text, section, key, value);
    } else {
        IniDocument document = IniDocument::Parse(text);
        try {
            document.Set(section, key, value);
            // Reached only when Set returned instead of throwing; Require(false) then fails the
            // run.
            fuzz::Require(false, "a name that cannot be stored is refused");
        } catch (const RunTimeError& error) {
            fuzz::Require(error.Number() == 5, "a name that cannot be stored raises error 5");
        }
        // The round trip of the untouched text already held, so any difference here comes from the
        // refused Set.
        fuzz::Require(document.Serialize() == text, "a refused setting leaves the text alone");
    }
    return 0;
}
