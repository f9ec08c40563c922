// The settings file's text as anyone may have left it, then one setting set
// and deleted: the text must come back byte for byte, every value must read
// back exactly, also from the written text, and no other setting may change.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_rules.hpp"
#include "platform/ports/run_time_error.hpp"
#include "settings/ini_document.hpp"

namespace vellicord {
namespace {

using fuzz::Require;
using Address = std::pair<std::string, std::string>;
using Snapshot = std::map<Address, std::optional<std::string>>;

constexpr std::size_t kMostNames = 6;

bool IsStorableName(std::string_view name) {
    try {
        CheckName(name);
        return true;
    } catch (const RunTimeError& error) {
        Require(error.Number() == 5, "a name that cannot be stored raises error 5");
        return false;
    }
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

void AddName(std::set<std::string>& names, std::string_view name) {
    if (names.size() < kMostNames && IsStorableName(name))
        names.emplace(name);
}

// The section and key names the text seems to hold, read loosely, so that
// the settings around the one that changes can be watched.
std::pair<std::set<std::string>, std::set<std::string>> NamesIn(std::string_view text) {
    std::set<std::string> sections;
    std::set<std::string> keys;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with('['))
            AddName(sections, Trimmed(line.substr(1, line.find(']') - 1)));
        else if (const auto equals = line.find('='); equals != std::string_view::npos)
            AddName(keys, Trimmed(line.substr(0, equals)));
    }
    return {sections, keys};
}

Snapshot Read(const IniDocument& document, const std::set<std::string>& sections,
              const std::set<std::string>& keys) {
    Snapshot values;
    for (const auto& section : sections) {
        for (const auto& key : keys)
            values[{section, key}] = document.Find(section, key);
    }
    return values;
}

bool SameAddress(const Address& a, std::string_view section, std::string_view key) {
    return CompareNoCase(a.first, section) == 0 && CompareNoCase(a.second, key) == 0;
}

// Every watched setting but the one at `section`/`key` reads as before.
void RequireOthersKept(const Snapshot& before, const IniDocument& document,
                       std::string_view section, std::string_view key) {
    for (const auto& [address, value] : before) {
        if (!SameAddress(address, section, key)) {
            Require(document.Find(address.first, address.second) == value,
                    "changing one setting leaves the others as they were");
        }
    }
}

void CheckValueText(std::string_view value) {
    const std::string encoded = EncodeValue(value);
    Require(DecodeValue(encoded) == value, "a value's text decodes to the value");
    Require(fuzz::IsUtf8(encoded), "a value's text is UTF-8");
    for (const char c : encoded) {
        const auto byte = static_cast<unsigned char>(c);
        Require(byte >= 0x20 && byte != 0x7F, "a value's text holds no control byte");
    }
    Require(Trimmed(encoded).size() == encoded.size() || encoded.empty(),
            "a value's text has no blank at either end");
}

void CheckSetAndDelete(const std::string& text, const std::string& section, const std::string& key,
                       const std::string& value) {
    IniDocument document = IniDocument::Parse(text);
    const auto [sections, keys] = NamesIn(text);
    const Snapshot before = Read(document, sections, keys);

    document.Set(section, key, value);
    Require(document.Find(section, key) == value, "a value set reads back exactly");
    RequireOthersKept(before, document, section, key);
    Require(!document.Set(section, key, value), "setting the same value changes nothing");

    const std::string written = document.Serialize();
    const IniDocument reread = IniDocument::Parse(written);
    Require(reread.Find(section, key) == value, "a value set reads back from the written text");
    RequireOthersKept(before, reread, section, key);
    Require(reread.Serialize() == written, "the written text reads and writes back unchanged");

    Require(document.Delete(section, key), "deleting a setting that is there changes the text");
    Require(!document.Find(section, key), "a deleted setting is gone");
    RequireOthersKept(before, document, section, key);
    const IniDocument afterDelete = IniDocument::Parse(document.Serialize());
    Require(!afterDelete.Find(section, key), "a deleted setting stays gone in the written text");
    RequireOthersKept(before, afterDelete, section, key);
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(200);
    const std::string text = input.ConsumeRemainingBytesAsString();

    fuzz::Require(IniDocument::Parse(text).Serialize() == text,
                  "a file read and written back unchanged is the same bytes");
    CheckValueText(value);
    if (IsStorableName(section) && IsStorableName(key)) {
        CheckSetAndDelete(text, section, key, value);
    } else {
        IniDocument document = IniDocument::Parse(text);
        try {
            document.Set(section, key, value);
            fuzz::Require(false, "a name that cannot be stored is refused");
        } catch (const RunTimeError& error) {
            fuzz::Require(error.Number() == 5, "a name that cannot be stored raises error 5");
        }
        fuzz::Require(document.Serialize() == text, "a refused setting leaves the text alone");
    }
    return 0;
}
