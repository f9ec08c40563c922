// Any account, host, address and server setting: every value travels
// percent-encoded with nothing but the unreserved characters and "%XX", it
// decodes back exactly, each URL keeps the server's shape around it, and the
// product's page is never anything but a web address.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fakes/memory_settings.hpp"
#include "fuzz_rules.hpp"
#include "services/update_url.hpp"

namespace vellicord {
namespace {

using fuzz::Require;

bool IsUnreserved(char c) {
    // The unreserved characters: ASCII letters, digits, '-', '.', '_' and '~'.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexDigit(char c) {
    // Only upper-case hex digits count, so "%2f" is refused and PercentEncode must write "%2F".
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes what PercentEncode may write; nothing for anything else.
std::optional<std::string> PercentDecode(std::string_view text) {
    // "a%20b" decodes to "a b"; "%41" gives nothing, because 'A' never needs escaping, and so do
    // "%4" at the end and "%zz".
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsUnreserved(text[i])) {
            value += text[i];
            continue;
        }
        // i + 2 must still lie inside the text, so a '%' needs two characters after it.
        if (text[i] != '%' || i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 ||
            HexDigit(text[i + 2]) < 0)
            return std::nullopt;
        const char byte = static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        if (IsUnreserved(byte))
            return std::nullopt;  // an unreserved character is never escaped
        value += byte;
        // Skips both hex digits; the loop's ++i then steps past the second.
        i += 2;
    }
    return value;
}

void CheckEncoding(const std::string& value) {
    // Also fails when PercentEncode writes any character outside the unreserved set and "%XX",
    // since PercentDecode then returns nothing.
    Require(PercentDecode(PercentEncode(value)) == value,
            "a value percent-encoded decodes back exactly, in the allowed characters");
}

// The query's values in order, each decoded, after "name=" as `names` say.
void RequireQuery(std::string_view query, const std::vector<std::string_view>& names,
                  const std::vector<std::string>& values) {
    // With names {"a", "b"} and values {"x y", ""}, only "a=x%20y&b=" passes; an encoded value
    // holds no '&', so the next '&' ends it exactly.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string lead = std::string(i == 0 ? "" : "&") + std::string(names[i]) + "=";
        Require(query.starts_with(lead), "the query holds its parameters in order");
        query.remove_prefix(lead.size());
        // With no further '&', find gives npos and substr takes the rest.
        const std::string_view encoded = query.substr(0, query.find('&'));
        Require(PercentDecode(encoded) == values[i], "a parameter decodes to its value");
        query.remove_prefix(encoded.size());
    }
    Require(query.empty(), "the query holds nothing else");
}

// The scheme keeps its "://", so scheme + rest gives the address back whole.
struct Server {
    std::string scheme;
    std::string rest;
};

Server SplitServer(const std::string& value, std::string_view bareScheme) {
    const auto separator = value.find("://");
    if (separator == std::string::npos)
        return {std::string(bareScheme), value};
    return {value.substr(0, separator + 3), value.substr(separator + 3)};
}

// The server as set, or the default when unset or empty.
Server ServerOf(const std::optional<std::string>& setting, std::string_view fallback,
                std::string_view bareScheme = "http://") {
    // An empty setting counts as unset, the same as one never stored.
    return SplitServer(setting && !setting->empty() ? *setting : std::string(fallback), bareScheme);
}

// An entry's own server without its closing slashes, where it names one; a
// bare host means https.
Server UpdateServerOf(std::string entryServer, const std::optional<std::string>& setting,
                      std::string_view fallback, std::string_view bareScheme) {
    // Slashes are stripped before the emptiness test, so an entry server of "///" falls back to
    // the setting; the setting's own slashes are left alone.
    while (entryServer.ends_with('/'))
        entryServer.pop_back();
    if (entryServer.empty())
        return ServerOf(setting, fallback, bareScheme);
    return SplitServer(entryServer, "https://");
}

// "http://" or "https://" in any letter case, then anything.
bool IsWebAddress(std::string_view address) {
    const auto separator = address.find("://");
    if (separator == std::string_view::npos)
        return false;
    std::string scheme(address.substr(0, separator));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> MaybeString(FuzzedDataProvider& input) {
    // ConsumeBool decides first, so each optional setting is either absent or a string of up to 64
    // characters.
    if (!input.ConsumeBool())
        return std::nullopt;
    return input.ConsumeRandomLengthString(64);
}

}  // namespace
}  // namespace vellicord

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellicord;
    using fuzz::Require;
    FuzzedDataProvider input(data, size);
    const std::string user = input.ConsumeRandomLengthString(64);
    const std::string password = input.ConsumeRandomLengthString(64);
    const std::string host = input.ConsumeRandomLengthString(64);
    const std::string address = input.ConsumeRandomLengthString(64);
    const std::string entryServer = input.ConsumeRandomLengthString(64);
    const auto dtDnsServer = MaybeString(input);
    const auto dynDnsServer = MaybeString(input);
    const auto versionServer = MaybeString(input);
    const auto productPage = MaybeString(input);

    // Only these four travel as encoded values; the entry server and the settings are checked
    // through the shape of each URL.
    for (const std::string* value : {&user, &password, &host, &address})
        CheckEncoding(*value);

    fakes::MemorySettings settings;
    // Only the settings present are stored, so an absent setting and an empty one both reach the
    // code under test, and ServerOf expects the default for both.
    if (dtDnsServer)
        settings.Set(service_url::DtDNSKey, *dtDnsServer);
    if (dynDnsServer)
        settings.Set(service_url::DynDNSKey, *dynDnsServer);
    if (versionServer)
        settings.Set(service_url::VersionPageKey, *versionServer);
    if (productPage)
        settings.Set(service_url::ProductWebPageKey, *productPage);

    const Server dtDns =
        UpdateServerOf(entryServer, dtDnsServer, service_url::DtDNSDefault, "http://");
    const std::string dtDnsUrl = DtDnsUpdateUrl(settings, entryServer, host, password, address);
    // The DtDNS URL is the whole server address, a fixed path, then the query.
    const std::string dtDnsBase = dtDns.scheme + dtDns.rest + "/api/autodns.cfm?";
    Require(dtDnsUrl.starts_with(dtDnsBase), "a DtDNS update goes to its server's page");
    // The client parameter is a fixed value, and the query must hold exactly these four parameters
    // in this order.
    RequireQuery(std::string_view(dtDnsUrl).substr(dtDnsBase.size()), {"id", "pw", "ip", "client"},
                 {host, password, address, "Vellicord_v1.0"});

    // A bare DynDNS server setting means https, where a bare DtDNS one means http.
    const Server dynDns =
        UpdateServerOf(entryServer, dynDnsServer, service_url::DynDNSDefault, "https://");
    const std::string dynDnsUrl =
        DynDnsUpdateUrl(settings, entryServer, user, password, host, address);
    Require(dynDnsUrl.starts_with(dynDns.scheme), "a DynDNS update keeps its server's scheme");
    std::string_view rest = std::string_view(dynDnsUrl).substr(dynDns.scheme.size());
    // Encoded user and password hold no '@' or ':', so the first '@' ends the account and the
    // first ':' splits it exactly.
    const std::string_view account = rest.substr(0, rest.find('@'));
    const std::size_t colon = account.find(':');
    Require(colon != std::string_view::npos && PercentDecode(account.substr(0, colon)) == user &&
                PercentDecode(account.substr(colon + 1)) == password,
            "the DynDNS account travels as the user information");
    // std::min keeps remove_prefix inside the view when no '@' was found, since removing more than
    // its size is undefined.
    rest.remove_prefix(std::min(rest.size(), account.size() + 1));
    // The scheme was already consumed, so only the server's rest comes before the path.
    const std::string dynDnsBase = dynDns.rest + "/nic/update?";
    Require(rest.starts_with(dynDnsBase), "a DynDNS update goes to its server's page");
    RequireQuery(rest.substr(dynDnsBase.size()), {"hostname", "myip"}, {host, address});

    // The version server uses the default bare scheme, http.
    const Server version = ServerOf(versionServer, service_url::VersionPageDefault);
    Require(VersionPageUrl(settings) == version.scheme + version.rest + "/vellicord/version.htm",
            "the version page lies on its server");

    const std::string page = ProductWebPageUrl(settings);
    Require(IsWebAddress(page), "the product's page is only ever a web address");
    Require(page == (productPage && IsWebAddress(*productPage)
                         ? *productPage
                         : std::string(service_url::ProductWebPageDefault)),
            "the product's page is the one set, when it is a web address");
    return 0;
}
