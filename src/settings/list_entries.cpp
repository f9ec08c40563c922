#include "settings/list_entries.hpp"

#include "settings/scrambler.hpp"

namespace vellicord {

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<Entry> SmtpEntryFrom(const SmtpFields& fields) {
    if (fields.To.empty() || fields.From.empty())
        return std::nullopt;
    return Entry{Trimmed(fields.To), Trimmed(fields.From), fields.Server,
                 fields.Port,        fields.User,          Scramble(fields.Password)};
}

SmtpFields SmtpFieldsFrom(const Entry& entry) {
    return {entry.at(0), entry.at(1), entry.at(2), entry.at(3), entry.at(4), Scramble(entry.at(5))};
}

std::optional<Entry> DynamicDnsEntryFrom(const DynamicDnsFields& fields) {
    if (fields.Host.empty() || fields.Password.empty())
        return std::nullopt;
    return Entry{fields.Service, Trimmed(fields.Host), Trimmed(fields.User),
                 Scramble(fields.Password),
                 TakesOwnServer(fields.Service) ? Trimmed(fields.Server) : std::string()};
}

DynamicDnsFields DynamicDnsFieldsFrom(const Entry& entry) {
    return {entry.at(0), entry.at(1), entry.at(2), Scramble(entry.at(3)), entry.at(4)};
}

UserNameField UserNameFieldFor(std::string_view service) {
    if (service == kDtDnsService)
        return {"n/a", false};
    return {"", true};
}

bool TakesOwnServer(std::string_view service) {
    return service == kDynDnsService;
}

std::string WithTrailingSlash(std::string folder) {
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

}  // namespace vellicord
