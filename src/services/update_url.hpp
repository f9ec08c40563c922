#pragma once

#include <string>
#include <string_view>

#include "settings/settings.hpp"

namespace vellicord {

// Where the dynamic-DNS updates and the version check go, and the product's
// web page. Each is a built-in default that a key in section Settings may
// override, for a mirror or a test server on loopback:
//   DtDNSUpdateURL   the DtDNS update server      default http://www.dtdns.com
//   DynDNSUpdateURL  the DynDNS update server     default https://members.dyndns.org
//   VersionPageURL   the server of version.htm    default http://www.vellicord.org
//   ProductWebPage   the page the dialog links to default http://www.vellicord.org/
// A value is a scheme and a server with an optional port and path prefix
// ("https://127.0.0.1:8080/dns"); a bare server name means http, except for
// DynDNS, whose requests carry the account's password and so go over https
// unless http is written out. An empty value counts as absent.
namespace service_url {
inline constexpr std::string_view DtDNSKey = "DtDNSUpdateURL";
inline constexpr std::string_view DtDNSDefault = "http://www.dtdns.com";
inline constexpr std::string_view DynDNSKey = "DynDNSUpdateURL";
inline constexpr std::string_view DynDNSDefault = "https://members.dyndns.org";
inline constexpr std::string_view VersionPageKey = "VersionPageURL";
inline constexpr std::string_view VersionPageDefault = "http://www.vellicord.org";
inline constexpr std::string_view ProductWebPageKey = "ProductWebPage";
inline constexpr std::string_view ProductWebPageDefault = "http://www.vellicord.org/";
static_assert(ProductWebPageDefault.starts_with(VersionPageDefault),
              "the product's page and its version page live on the same site");
}  // namespace service_url

// Percent-encodes everything except letters, digits and "-._~", so a value
// reaches the server intact whatever characters it holds.
std::string PercentEncode(std::string_view value);

// `entryServer` is an entry's own server: "" for the service's, else a host,
// host:port or a base URL; a bare host means https. The DynDNS account travels
// as the URL's user information: HTTP basic authentication.
std::string DtDnsUpdateUrl(Settings& settings, std::string_view entryServer, std::string_view host,
                           std::string_view password, std::string_view address);
std::string DynDnsUpdateUrl(Settings& settings, std::string_view entryServer, std::string_view user,
                            std::string_view password, std::string_view host,
                            std::string_view address);
std::string VersionPageUrl(Settings& settings);
// The full address, shown and opened as it is. Only a web address counts: the
// desktop's "open" would start a program named there, so any other value
// gives the default.
std::string ProductWebPageUrl(Settings& settings);

}  // namespace vellicord
