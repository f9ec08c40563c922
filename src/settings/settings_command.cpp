/*
 * Runs the command-line settings operations against a SettingsStore. Each command first parses
 * every argument into a section and key, and reports the first bad one with exit code 2 before the
 * store is touched. It then does its store access inside Guarded, which turns a RunTimeError into
 * a message and exit code 1. Section names match without case and are replaced by the program's
 * own spelling. Password keys can only be written through SetPassword, which scrambles the text,
 * and List masks them.
 */
#include "settings/settings_command.hpp"

#include <algorithm>
#include <array>

#include "platform/ports/run_time_error.hpp"
#include "settings/ini_document.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {

namespace {

// These are the only sections the commands accept and List prints; KnownSection hands back this
// spelling, so "smtp/x" is addressed as SMTP.
constexpr std::array<std::string_view, 4> kSections = {section::Settings, section::DynamicDNS,
                                                       section::SMTP, section::TimeExclusion};
constexpr std::string_view kHiddenPassword = "********";

// The section's name as the program writes it; nothing for another section.
std::optional<std::string_view> KnownSection(std::string_view name) {
    for (const std::string_view known : kSections) {
        if (CompareNoCase(name, known) == 0)
            return known;
    }
    return std::nullopt;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::string Quoted(std::string_view text) {
    // Appended rather than concatenated: GCC 12 warns falsely about the
    // insert a concatenation onto a temporary makes at -O3.
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

}  // namespace

bool IsPasswordKey(std::string_view section, std::string_view key) {
    // Matches by prefix, so "PasswordOld" in DynamicDNS counts too, while a key "Password1" in
    // SMTP does not.
    return (CompareNoCase(section, section::DynamicDNS) == 0 &&
            StartsWithNoCase(key, "Password")) ||
           (CompareNoCase(section, section::SMTP) == 0 && StartsWithNoCase(key, "SMTPPassword"));
}

int SettingsCommand::Fail(int code, const std::string& message) {
    // Every error is one line; the code is handed back so callers can return Fail(...) directly.
    errors_ << message << '\n';
    return code;
}

bool SettingsCommand::Guarded(const std::function<void()>& access) {
    try {
        access();
        return true;
    } catch (const RunTimeError& error) {
        Fail(kCommandFailed,
             "Cannot use the settings in " + store_.Path() + ": " + error.Description());
        return false;
    }
}

std::optional<SettingsCommand::Address> SettingsCommand::ParseAddress(std::string_view text) {
    // The first slash splits, so "Settings/a/b" names key "a/b", which then goes to CheckName.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        Fail(kCommandBadInput, "Expected SECTION/KEY, not " + Quoted(text));
        return std::nullopt;
    }
    const std::optional<std::string_view> section = KnownSection(text.substr(0, slash));
    if (!section) {
        Fail(kCommandBadInput, "Unknown section " + Quoted(text.substr(0, slash)) +
                                   ": use Settings, DynamicDNS, SMTP or TimeExclusion");
        return std::nullopt;
    }
    const std::string_view key = text.substr(slash + 1);
    if (key.empty()) {
        Fail(kCommandBadInput, "Missing key in " + Quoted(text));
        return std::nullopt;
    }
    // CheckName signals a bad name by raising RunTimeError; such an error becomes a bad-input
    // message here instead of reaching the caller.
    try {
        CheckName(key);
    } catch (const RunTimeError&) {
        Fail(kCommandBadInput, "A setting cannot be named " + Quoted(key));
        return std::nullopt;
    }
    return Address{std::string(*section), std::string(key)};
}

std::optional<SettingsCommand::Assignment> SettingsCommand::ParseAssignment(std::string_view text) {
    // The first '=' splits, so the value may itself contain '=': "Settings/A=b=c" stores "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        Fail(kCommandBadInput, "Missing '=' in " + Quoted(text) + ": use SECTION/KEY=VALUE");
        return std::nullopt;
    }
    std::optional<Address> address = ParseAddress(text.substr(0, equals));
    if (!address)
        return std::nullopt;
    if (IsPasswordKey(address->section, address->key)) {
        Fail(kCommandBadInput, address->section + "/" + address->key +
                                   " holds a password, which is stored scrambled: use "
                                   "--set-password " +
                                   address->section + "/" + address->key);
        return std::nullopt;
    }
    // An empty value after '=' is kept, because "" is a real value in the store, distinct from a
    // missing key.
    return Assignment{std::move(*address), std::string(text.substr(equals + 1))};
}

int SettingsCommand::Get(const std::vector<std::string>& addresses) {
    std::vector<Address> parsed;
    for (const std::string& text : addresses) {
        std::optional<Address> address = ParseAddress(text);
        if (!address)
            return kCommandBadInput;
        parsed.push_back(std::move(*address));
    }
    // The whole file is read once and searched for each address. A missing key stops the loop
    // after the earlier values were already printed.
    std::vector<IniDocument::Entry> entries;
    if (!Guarded([&] { entries = store_.Entries(); }))
        return kCommandFailed;
    for (const Address& address : parsed) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return CompareNoCase(entry.section, address.section) == 0 &&
                   CompareNoCase(entry.key, address.key) == 0;
        });
        if (found == entries.end())
            return Fail(kCommandFailed, "No setting " + address.section + "/" + address.key +
                                            " in " + store_.Path());
        out_ << found->value << '\n';
    }
    return kCommandDone;
}

int SettingsCommand::Set(const std::vector<std::string>& assignments) {
    std::vector<Assignment> parsed;
    for (const std::string& text : assignments) {
        std::optional<Assignment> assignment = ParseAssignment(text);
        if (!assignment)
            return kCommandBadInput;
        parsed.push_back(std::move(*assignment));
    }
    const bool saved = Guarded([&] {
        // SaveTogether lets a store that can group edits write all assignments at once or none;
        // Guarded catches a failure raised from inside it.
        store_.SaveTogether([&] {
            for (const Assignment& assignment : parsed)
                store_.SaveSetting(assignment.address.section, assignment.address.key,
                                   assignment.value);
        });
    });
    return saved ? kCommandDone : kCommandFailed;
}

int SettingsCommand::SetPassword(const std::string& text, const PasswordSource& password) {
    const std::optional<Address> address = ParseAddress(text);
    if (!address)
        return kCommandBadInput;
    if (!IsPasswordKey(address->section, address->key))
        return Fail(kCommandBadInput, address->section + "/" + address->key +
                                          " is not a password: those are DynamicDNS/PasswordN and "
                                          "SMTP/SMTPPasswordN");
    // The source is asked only after the address checks pass, so it is never called for a bad
    // address.
    const std::optional<std::string> typed = password();
    if (!typed)
        return Fail(kCommandFailed, "No password given on standard input; nothing was stored");
    const bool saved =
        Guarded([&] { store_.SaveSetting(address->section, address->key, Scramble(*typed)); });
    return saved ? kCommandDone : kCommandFailed;
}

int SettingsCommand::List() {
    std::vector<IniDocument::Entry> entries;
    if (!Guarded([&] { entries = store_.Entries(); }))
        return kCommandFailed;
    for (const IniDocument::Entry& entry : entries) {
        // Keys of other sections in the file are skipped, and a known section is printed in the
        // program's spelling whatever case the file uses.
        const std::optional<std::string_view> section = KnownSection(entry.section);
        if (!section)
            continue;
        // Values pass through EncodeValue, as the file writes them, while Get prints raw values;
        // password values never appear, not even encoded.
        out_ << *section << '/' << entry.key << '='
             << (IsPasswordKey(*section, entry.key) ? std::string(kHiddenPassword)
                                                    : EncodeValue(entry.value))
             << '\n';
    }
    return kCommandDone;
}

}  // namespace vellicord
