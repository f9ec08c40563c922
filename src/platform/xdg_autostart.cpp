/*
 * Keeps the program's autostart desktop entry. SaveEntry writes a fixed [Desktop Entry] group
 * whose Exec= line comes from EncodeExec. CurrentEntry finds the Exec= value of that group and
 * decodes it with DecodeExec, and RemoveEntry deletes the file. Encoding quotes the program when
 * it holds reserved characters, escapes inside the quotes, doubles percent signs and then applies
 * the string escapes. Decoding undoes these steps in reverse order, so a saved path reads back as
 * the same string.
 */
#include "platform/xdg_autostart.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "monitor/product_version.hpp"

namespace vellicord {

namespace {

// Characters that make an Exec= argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters that must be escaped inside quotes.
constexpr std::string_view kQuotedEscapes = "\"`$\\";

// Applies the desktop-file string escapes: a backslash becomes two backslashes, and newline, tab
// and carriage return become backslash-n, backslash-t and backslash-r, so the value stays on one
// line.
std::string EscapeString(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Reverses EscapeString and also turns backslash-s into a space; an unknown escape keeps both
// characters, and a lone trailing backslash is copied as it is.
std::string UnescapeString(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        // The pre-increment takes in the escaped character, so the loop's own ++i then moves past
        // both.
        switch (text[++i]) {
            case 's':
                plain += ' ';
                break;
            case 'n':
                plain += '\n';
                break;
            case 't':
                plain += '\t';
                break;
            case 'r':
                plain += '\r';
                break;
            case '\\':
                plain += '\\';
                break;
            default:
                plain += '\\', plain += text[i];
        }
    }
    return plain;
}

// Replaces every non-overlapping match from left to right, so with "%" to "%%" the text "50%"
// gives "50%%". `from` must not be empty, or the search would find the same place again and again.
std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos;
         start = found + from.size()) {
        result.append(text.substr(start, found - start));
        result.append(to);
    }
    result.append(text.substr(start));
    return result;
}

// Strips leading blanks and trailing blanks or carriage returns, so lines ending in CRLF still
// compare equal; an all-blank line gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For a line holding only "\r", find_last_not_of gives npos, and npos - 0 + 1 wraps to 0, so
    // the result is empty too.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The raw value of Exec= in the [Desktop Entry] group, if any.
std::string FindExecValue(const std::string& content) {
    bool inEntryGroup = false;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view line = Trim(std::string_view(content).substr(start, end - start));
        // Moving past the newline before any check lets every continue go straight to the next
        // line; after the last line, start exceeds the size and the loop ends.
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other group header ends the search area until [Desktop Entry] appears again;
            // keys before any header are ignored.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        // The first Exec key in the group wins; the key is trimmed first, so "Exec = x" counts as
        // well.
        if (inEntryGroup && equals != std::string_view::npos &&
            Trim(line.substr(0, equals)) == "Exec")
            return std::string(Trim(line.substr(equals + 1)));
    }
    // With no Exec= the result is empty, which DecodeExec passes through unchanged.
    return {};
}

}  // namespace

// The file path is fixed here from configHome, so a later change of the environment does not move
// the entry.
XdgAutostart::XdgAutostart(std::string configHome, std::string programPath)
    : programPath_(std::move(programPath)),
      filePath_(std::move(configHome) + "/autostart/vellicord.desktop") {}

std::string XdgAutostart::DefaultConfigHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::string XdgAutostart::RunningProgramPath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // Any failure to read the link gives an empty string instead of an exception.
    return error ? std::string() : path.string();
}

std::string XdgAutostart::EncodeExec(std::string_view program) {
    std::string argument;
    // An empty program is quoted as well, so Exec= gets "" rather than nothing. A path such as
    // /opt/my app/run gets quotes because of its space.
    if (program.find_first_of(kReserved) == std::string_view::npos && !program.empty()) {
        argument = program;
    } else {
        argument = "\"";
        for (const char c : program) {
            if (kQuotedEscapes.find(c) != std::string_view::npos)
                argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    // Doubling % keeps the program's own percent signs from being read as Exec= field codes. The
    // string escapes are applied last because a reader removes them first.
    return EscapeString(Replace(argument, "%", "%%"));
}

std::string XdgAutostart::DecodeExec(std::string_view value) {
    // Undoes EncodeExec's steps in reverse order: string escapes first, then the %% doubling.
    const std::string text = Replace(UnescapeString(value), "%%", "%");
    // A value without surrounding quotes comes back as it is.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string program;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // A backslash escapes the next character unless that character is the closing quote. An
        // unescaped quote inside means several arguments.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        else if (text[i] == '"')
            return text;  // more than one argument: compare it as it stands
        program += text[i];
    }
    // The text "/opt/my app/run" in quotes gives /opt/my app/run.
    return program;
}

std::string XdgAutostart::CurrentEntry() {
    QFile file(QString::fromStdString(filePath_));
    // A missing or unreadable file counts as no entry.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeExec(FindExecValue(file.readAll().toStdString()));
}

void XdgAutostart::SaveEntry(const std::string& command) {
    const QString path = QString::fromStdString(filePath_);
    // Creates the autostart folder when it is absent. QSaveFile writes to a temporary file, and
    // commit puts it in place, so a failed write leaves any earlier entry untouched.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const std::string content = std::string("[Desktop Entry]\n") +
                                "Type=Application\n"
                                "Name=" +
                                kProductName +
                                "\n"
                                "Comment=Keeps the internet connection up\n"
                                "Exec=" +
                                EncodeExec(command) +
                                "\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n";
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.commit();
}

void XdgAutostart::RemoveEntry() {
    // The result is ignored, so removing an entry that does not exist passes quietly.
    QFile::remove(QString::fromStdString(filePath_));
}

}  // namespace vellicord
