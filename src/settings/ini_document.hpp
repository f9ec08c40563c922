#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord {

// Orders ASCII letters without regard to case (negative, 0, positive).
int CompareNoCase(std::string_view a, std::string_view b);

// The settings file's text, line by line, as a person or another tool may
// have left it: comments (";" or "#"), blank lines, unknown sections and keys
// and lines that cannot be parsed are kept exactly and written back unchanged;
// only the lines of keys that are set or deleted change.
//
// Layout:   [Section]         a section header; blanks around the name and a
//                             comment after the "]" are ignored
//           Key=value         a key; blanks around the key and around the value text are ignored
// Section and key names match without regard to ASCII letter case; a key
// keeps the case it was first written with. A key above the first header, or
// below a header that is not well formed, belongs to no section and is never
// found. Where a key appears twice in a section the first one counts.
//
// Value text (see EncodeValue): the value's bytes as they are, except
//   \\     for a backslash,
//   \xHH   (two hex digits) for a control byte (below 0x20, and 0x7F), for a
//          byte that is not part of well-formed UTF-8, and for a space at the
//          start or end of the value, which would otherwise be taken as layout.
// So every byte string round-trips exactly, "" stays distinct from a missing
// key, and ordinary UTF-8 text stays readable. When reading, a backslash that
// starts neither form stands for itself, so a hand-typed C:\data reads as typed.
class IniDocument {
  public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    struct Entry {
        std::string section;  // as written in its header
        std::string key;      // as written
        std::string value;    // decoded
    };

    // Every key that Find can reach, in the order of the file.
    std::vector<Entry> Entries() const;

    // Names that cannot be stored (see CheckName) raise RunTimeError 5.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Both return whether the text changed. Set adds a missing section at the
    // end and a missing key after the last key of its section.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key.
    bool Delete(std::string_view section, std::string_view key);

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;  // as in the file, without the line feed
        Kind kind = Kind::Other;
        std::string name;  // a key's or a well-formed section's name, as written
        std::size_t valueBegin = 0;
        std::size_t valueEnd = 0;
        std::string value;  // decoded
    };
    struct Address {
        std::string section;
        std::string key;
    };
    struct AddressView {
        std::string_view section;
        std::string_view key;
    };
    struct NoCaseLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const int bySection = CompareNoCase(a.section, b.section);
            return bySection != 0 ? bySection < 0 : CompareNoCase(a.key, b.key) < 0;
        }
    };

    static Line ParseLine(std::string text, bool first);
    void Reindex();
    // After the last key of the section's first block; nothing when the section is missing.
    std::optional<std::size_t> InsertionPoint(std::string_view section) const;

    std::vector<Line> lines_;
    bool finalLineFeed_ = true;
    // The first line of each reachable key.
    std::map<Address, std::size_t, NoCaseLess> keys_;
};

// Raises RunTimeError 5 for a section or key name that the file cannot hold:
// empty, containing "=", "[", "]", CR or LF, starting with ";" or "#" (it
// would read as a comment), or with blanks at either end.
void CheckName(std::string_view name);

std::string EncodeValue(std::string_view value);
std::string DecodeValue(std::string_view text);

}  // namespace vellicord
