/*
 * Builds the text of a plain-text mail, headers and body, ready for the SMTP layer. Each header
 * value goes through OneLine first, then is either kept as ASCII or carried as a Base64 encoded
 * word. The body is first brought to CR LF line endings by CrLfLines; only then can
 * HasOverlongLine measure its lines, and QuotedPrintable relies on that same form. FormatMailDate
 * and MakeMessageId supply the Date and Message-ID values.
 */
#include "net/mail_text.hpp"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

namespace vellicord {

namespace {

// Only printable ASCII passes: tab, DEL and any byte of a multibyte UTF-8 character make the text
// count as not plain, so it will be encoded.
bool IsPlainAscii(const std::string& text) {
    for (const unsigned char c : text) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// Encodes three bytes as four digits; a leftover of one byte gives two digits and "==", a leftover
// of two gives three digits and "=". An empty input gives "".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

// A header value on one line: CR and LF would end the header early.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

std::string EncodedWord(const std::string& text) {
    return "=?UTF-8?B?" + Base64(text) + "?=";
}

// Line breaks are turned to spaces before the ASCII test, so a subject of "a\r\nb" goes as the
// plain "a  b".
std::string HeaderText(const std::string& text) {
    const std::string line = OneLine(text);
    return IsPlainAscii(line) ? line : EncodedWord(line);
}

// An ASCII name is quoted, with '"' and '\' escaped by a backslash: a name of a"b becomes "a\"b".
// A non-ASCII name goes as an encoded word, without quotes.
std::string DisplayName(const std::string& name) {
    const std::string line = OneLine(name);
    if (!IsPlainAscii(line))
        return EncodedWord(line);
    std::string quoted = "\"";
    for (const char c : line) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// An empty name gives just "<address>", which is how the To header is written.
std::string Mailbox(const std::string& name, const std::string& address) {
    // Appended rather than "<" + ...: GCC 12 at -O3 warns falsely about the insert.
    std::string angled = "<";
    angled += OneLine(address);
    angled += '>';
    return name.empty() ? angled : DisplayName(name) + " " + angled;
}

// Bare CR or LF become CR LF, so the body is valid whatever its lines hold.
std::string CrLfLines(const std::string& body) {
    std::string out;
    out.reserve(body.size() + 16);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    // A non-empty body always ends with CR LF, so "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n". An
    // empty body stays empty.
    if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0))
        out += "\r\n";
    return out;
}

// The longest line SMTP carries, without its CR LF.
constexpr std::size_t kLongestMailLine = 998;
// What a quoted-printable line may hold before its soft break's "=".
constexpr std::size_t kLongestEncodedRun = 75;

// Expects CR LF line endings. A body that ends in CR LF leaves an empty last piece, which ends the
// loop. A line of 999 octets is too long; one of 998 is not.
bool HasOverlongLine(std::string_view crLfText) {
    for (std::size_t start = 0; start < crLfText.size();) {
        std::size_t end = crLfText.find("\r\n", start);
        if (end == std::string_view::npos)
            end = crLfText.size();
        if (end - start > kLongestMailLine)
            return true;
        start = end + 2;
    }
    return false;
}

// One line as quoted-printable (RFC 2045): "=", control and non-ASCII bytes,
// and a blank that ends the line, written as "=XX"; soft breaks "=" CR LF
// keep every line short, never splitting an "=XX".
std::string QuotedPrintableLine(std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool blank = c == ' ' || c == '\t';
        // A blank stays literal only when another byte follows it on the line. So "a b " becomes
        // "a b=20".
        const bool literal = (c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < line.size());
        const std::size_t width = literal ? 1 : 3;
        // The break is decided before a whole token is written, so an "=XX" never straddles lines,
        // and each output line holds at most 75 characters plus the "=".
        if (run + width > kLongestEncodedRun) {
            out += "=\r\n";
            run = 0;
        }
        if (literal)
            out += static_cast<char>(c);
        else
            out += {'=', kHex[c >> 4], kHex[c & 15]};
        run += width;
    }
    return out;
}

// The input ends in CR LF after CrLfLines, so every line, including the last, gets its hard CR LF
// back and none is added twice.
std::string QuotedPrintable(std::string_view crLfText) {
    std::string out;
    for (std::size_t start = 0; start < crLfText.size();) {
        std::size_t end = crLfText.find("\r\n", start);
        if (end == std::string_view::npos)
            end = crLfText.size();
        out += QuotedPrintableLine(crLfText.substr(start, end - start)) + "\r\n";
        start = end + 2;
    }
    return out;
}

}  // namespace

std::string FormatMailDate(std::time_t date) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&date, &local);
    // tm_gmtoff is seconds east of UTC. An offset of -19800 gives -330 minutes, which prints as
    // "-0530"; +3600 prints as "+0100".
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, offsetMinutes < 0 ? '-' : '+',
                  absolute / 60, absolute % 60);
    return text;
}

std::string MakeMessageId(const std::string& from, std::time_t date) {
    std::string domain = "localhost";
    const auto at = from.rfind('@');
    // The domain is what follows the last '@'. It is used only when it is non-empty, plain ASCII
    // and free of '<', '>', '"' and space; otherwise "localhost" is used.
    if (at != std::string::npos && at + 1 < from.size()) {
        const std::string candidate = from.substr(at + 1);
        if (IsPlainAscii(candidate) && candidate.find_first_of("<>\" ") == std::string::npos)
            domain = candidate;
    }
    std::random_device random;
    char unique[40];
    // Two 32-bit random values as eight hex digits each, a dot, then the time in decimal seconds.
    std::snprintf(unique, sizeof unique, "%08x%08x.%lld", random(), random(),
                  static_cast<long long>(date));
    std::string id = "<";
    id.append(unique).append("@").append(domain).append(">");
    return id;
}

std::string ComposeMailText(const MailMessage& message, std::time_t date,
                            const std::string& messageId) {
    std::string text;
    text += "Date: " + FormatMailDate(date) + "\r\n";
    text += "From: " + Mailbox(message.fromDisplayName, message.from) + "\r\n";
    text += "To: " + Mailbox("", message.to) + "\r\n";
    text += "Subject: " + HeaderText(message.subject) + "\r\n";
    // The ID is passed in by the caller, so it is made one line like the other header values.
    text += "Message-ID: " + OneLine(messageId) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    // The body is brought to CR LF first: HasOverlongLine and QuotedPrintable both split it only
    // at CR LF.
    const std::string body = CrLfLines(message.body);
    // Servers may refuse a line beyond the limit; encoded, it arrives whole.
    if (HasOverlongLine(body)) {
        text += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        text += QuotedPrintable(body);
    } else {
        text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        text += body;
    }
    return text;
}

}  // namespace vellicord
