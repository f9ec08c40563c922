/*
 * Sorts the page text of a DynDNS-protocol reply into one of four verdicts. The reply codes are
 * matched only at the start of the page, while "good" is searched for anywhere.
 */
#include "services/dyndns_reply.hpp"

#include <array>
#include <span>

namespace vellicord {

namespace {

constexpr std::array<std::string_view, 7> kRefusals = {"badauth", "!donator", "notfqdn", "nohost",
                                                       "numhost", "abuse",    "badagent"};
constexpr std::array<std::string_view, 2> kServerTrouble = {"911", "dnserr"};

bool OpensWithAnyOf(std::string_view page, std::span<const std::string_view> codes) {
    for (const std::string_view code : codes) {
        if (page.starts_with(code))
            return true;
    }
    return false;
}

}  // namespace

DynDnsReply JudgeDynDnsReply(std::string_view page) {
    // Refusals and server trouble are tested before the accepted codes. A page that opens with one
    // of their codes but holds "good" further on is therefore not taken.
    if (OpensWithAnyOf(page, kRefusals))
        return DynDnsReply::Refused;
    if (OpensWithAnyOf(page, kServerTrouble))
        return DynDnsReply::ServerTrouble;
    // "nochg" must open the page. A page that opens with none of the known codes and has no "good"
    // in it falls through to Failed.
    if (page.starts_with("nochg") || page.find("good") != std::string_view::npos)
        return DynDnsReply::Taken;
    return DynDnsReply::Failed;
}

}  // namespace vellicord
