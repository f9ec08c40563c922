#include "settings/ini_document.hpp"

#include <algorithm>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string_view Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b) == 0;
}

bool IsValidName(std::string_view name) {
    return !name.empty() && name.find_first_of("=[]\r\n") == std::string_view::npos &&
           name.front() != ';' && name.front() != '#' && Trim(name).size() == name.size();
}

bool IsContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80,
                    unsigned char high = 0xBF) {
    if (at >= text.size())
        return false;
    const auto c = static_cast<unsigned char>(text[at]);
    return c >= low && c <= high;
}

// Length of the well-formed UTF-8 sequence of two or more bytes at `at`
// (no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t MultiByteLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (!IsContinuation(text, at + 1, low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(text, at + i))
            return 0;
    }
    return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = Lower(c);
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(Lower(a[i]));
        const auto y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void CheckName(std::string_view name) {
    if (!IsValidName(name)) {
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           std::string(DescriptionOf(ErrorNumber::InvalidProcedureCall)) +
                               ": a setting cannot be named \"" + std::string(name) + "\"");
    }
}

std::string EncodeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const auto byte = static_cast<unsigned char>(value[i]);
        const bool edge = i == 0 || i + 1 == value.size();
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F || (byte == ' ' && edge)) {
            AppendEscaped(out, byte);
        } else if (byte >= 0x80) {
            const std::size_t length = MultiByteLength(value, i);
            if (length == 0) {
                AppendEscaped(out, byte);
            } else {
                out.append(value.substr(i, length));
                i += length;
                continue;
            }
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

std::string DecodeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
                   HexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
            i += 3;
        } else {
            out += '\\';
        }
    }
    return out;
}

IniDocument::Line IniDocument::ParseLine(std::string text, bool first) {
    Line line;
    line.text = std::move(text);
    std::string_view view = line.text;
    if (first && view.starts_with(kByteOrderMark))
        view.remove_prefix(kByteOrderMark.size());
    if (view.ends_with('\r'))
        view.remove_suffix(1);
    const std::string_view content = Trim(view);
    if (content.empty() || content.front() == ';' || content.front() == '#')
        return line;
    if (content.front() == '[') {
        line.kind = Kind::Section;
        const auto close = content.find(']');
        if (close == std::string_view::npos)
            return line;
        const std::string_view name = Trim(content.substr(1, close - 1));
        const std::string_view rest = Trim(content.substr(close + 1));
        if (IsValidName(name) && (rest.empty() || rest.front() == ';' || rest.front() == '#'))
            line.name = name;
        return line;
    }
    const auto equals = content.find('=');
    if (equals == std::string_view::npos || !IsValidName(Trim(content.substr(0, equals))))
        return line;
    line.kind = Kind::Key;
    line.name = Trim(content.substr(0, equals));
    const std::string_view rawValue = Trim(content.substr(equals + 1));
    const std::size_t contentOffset = static_cast<std::size_t>(content.data() - line.text.data());
    line.valueBegin = rawValue.empty()
                          ? contentOffset + content.size()
                          : static_cast<std::size_t>(rawValue.data() - line.text.data());
    line.valueEnd = line.valueBegin + rawValue.size();
    line.value = DecodeValue(rawValue);
    return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument document;
    document.finalLineFeed_ = text.empty() || text.back() == '\n';
    if (!text.empty()) {
        if (document.finalLineFeed_)
            text.remove_suffix(1);
        std::size_t start = 0;
        for (;;) {
            const auto end = text.find('\n', start);
            document.lines_.push_back(
                ParseLine(std::string(text.substr(start, end - start)), start == 0));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    document.Reindex();
    return document;
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        if (i + 1 < lines_.size() || finalLineFeed_)
            out += '\n';
    }
    return out;
}

void IniDocument::Reindex() {
    keys_.clear();
    const std::string* section = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section)
            section = line.name.empty() ? nullptr : &line.name;
        else if (line.kind == Kind::Key && section)
            keys_.emplace(Address{*section, line.name}, i);
    }
}

std::vector<IniDocument::Entry> IniDocument::Entries() const {
    std::vector<std::pair<std::size_t, const Address*>> reachable;
    for (const auto& [address, index] : keys_)
        reachable.emplace_back(index, &address);
    std::sort(reachable.begin(), reachable.end());
    std::vector<Entry> entries;
    for (const auto& [index, address] : reachable)
        entries.push_back({address->section, address->key, lines_[index].value});
    return entries;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    CheckName(section);
    CheckName(key);
    const auto found = keys_.find(AddressView{section, key});
    if (found == keys_.end())
        return std::nullopt;
    return lines_[found->second].value;
}

std::optional<std::size_t> IniDocument::InsertionPoint(std::string_view section) const {
    const auto header = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.kind == Kind::Section && EqualNoCase(line.name, section);
    });
    if (header == lines_.end())
        return std::nullopt;
    std::size_t after = static_cast<std::size_t>(header - lines_.begin()) + 1;
    for (std::size_t i = after; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
        if (lines_[i].kind == Kind::Key)
            after = i + 1;
    }
    return after;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    CheckName(section);
    CheckName(key);
    if (const auto found = keys_.find(AddressView{section, key}); found != keys_.end()) {
        Line& line = lines_[found->second];
        if (line.value == value)
            return false;
        const std::string encoded = EncodeValue(value);
        line.text.replace(line.valueBegin, line.valueEnd - line.valueBegin, encoded);
        line.valueEnd = line.valueBegin + encoded.size();
        line.value = value;
        return true;
    }
    auto at = InsertionPoint(section);
    if (!at) {
        // A blank line sets the new section apart from the text above it.
        if (!lines_.empty() && !Trim(lines_.back().text).empty())
            lines_.push_back(Line{});
        lines_.push_back(ParseLine(std::string(1, '[').append(section).append("]"), false));
        at = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*at),
                  ParseLine(std::string(key) + "=" + EncodeValue(value), false));
    Reindex();
    return true;
}

bool IniDocument::Delete(std::string_view section, std::string_view key) {
    CheckName(section);
    CheckName(key);
    if (!keys_.contains(AddressView{section, key}))
        return false;
    bool inSection = false;
    std::erase_if(lines_, [&](const Line& line) {
        if (line.kind == Kind::Section)
            inSection = EqualNoCase(line.name, section);
        return inSection && line.kind == Kind::Key && EqualNoCase(line.name, key);
    });
    Reindex();
    return true;
}

}  // namespace vellicord
