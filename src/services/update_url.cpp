/*
 * Builds the update, version and product page addresses from section Settings. A stored or
 * per-entry server is split into a scheme and the rest; a bare name gets a default scheme. The
 * rest gets each service's fixed path and its percent-encoded query.
 */
#include "services/update_url.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "monitor/product_version.hpp"

namespace vellicord {
namespace {

// The unreserved characters of URI syntax; every other byte is escaped.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

struct ServerUrl {
    std::string scheme;  // with "://"
    std::string rest;    // server, port and path prefix
};

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

ServerUrl SplitServerUrl(const std::string& value, std::string_view bareScheme) {
    const auto separator = value.find("://");
    if (separator == std::string::npos)
        return {std::string(bareScheme), value};
    // The scheme keeps its "://" and its case as written.
    return {value.substr(0, separator + 3), value.substr(separator + 3)};
}

ServerUrl ReadServerUrl(Settings& settings, std::string_view key, std::string_view fallback,
                        std::string_view bareScheme = kHttp) {
    std::string value = settings.GetSetting(section::Settings, key, fallback);
    // A key that is present but empty also gives the built-in default.
    if (value.empty())
        value = fallback;
    return SplitServerUrl(value, bareScheme);
}

// The entry's own server when it names one, else the service's.
ServerUrl UpdateServer(Settings& settings, std::string_view entryServer, std::string_view key,
                       std::string_view fallback, std::string_view bareScheme) {
    std::string value(entryServer);
    while (value.ends_with('/'))
        value.pop_back();  // a base written with its slash must not double the path's
    if (value.empty())
        return ReadServerUrl(settings, key, fallback, bareScheme);
    // A bare per-entry server means https for both services, unlike a bare value of the service
    // key.
    return SplitServerUrl(value, kHttps);
}

}  // namespace

std::string PercentEncode(std::string_view value) {
    std::string encoded;
    encoded.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            encoded += ch;
        } else {
            char escape[4];
            // The buffer holds "%", two upper-case hex digits and the terminator. A space, 0x20,
            // becomes "%20".
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

std::string DtDnsUpdateUrl(Settings& settings, std::string_view entryServer, std::string_view host,
                           std::string_view password, std::string_view address) {
    const ServerUrl server = UpdateServer(settings, entryServer, service_url::DtDNSKey,
                                          service_url::DtDNSDefault, kHttp);
    return server.scheme + server.rest + "/api/autodns.cfm?id=" + PercentEncode(host) +
           "&pw=" + PercentEncode(password) + "&ip=" + PercentEncode(address) +
           "&client=Vellicord_v" + std::to_string(kMajorVersion) + "." +
           std::to_string(kMinorVersion);
}

std::string DynDnsUpdateUrl(Settings& settings, std::string_view entryServer, std::string_view user,
                            std::string_view password, std::string_view host,
                            std::string_view address) {
    const ServerUrl server = UpdateServer(settings, entryServer, service_url::DynDNSKey,
                                          service_url::DynDNSDefault, kHttps);
    // The account goes between the scheme and the server. Because ":" and "@" inside the user or
    // password are encoded, they cannot split the authority part.
    return server.scheme + PercentEncode(user) + ":" + PercentEncode(password) + "@" + server.rest +
           "/nic/update?" + "hostname=" + PercentEncode(host) + "&" +
           "myip=" + PercentEncode(address);
}

std::string VersionPageUrl(Settings& settings) {
    const ServerUrl server =
        ReadServerUrl(settings, service_url::VersionPageKey, service_url::VersionPageDefault);
    return server.scheme + server.rest + "/vellicord/version.htm";
}

std::string ProductWebPageUrl(Settings& settings) {
    std::string address = settings.GetSetting(section::Settings, service_url::ProductWebPageKey,
                                              service_url::ProductWebPageDefault);
    const auto separator = address.find("://");
    std::string scheme = separator == std::string::npos ? "" : address.substr(0, separator + 3);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http://" && scheme != "https://")
        return std::string(service_url::ProductWebPageDefault);
    return address;
}

}  // namespace vellicord
