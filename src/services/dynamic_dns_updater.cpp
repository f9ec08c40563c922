/*
 * Updates the dynamic DNS records numbered 1, 2 and onward in the DynamicDNS settings section. For
 * each entry it compares the host's resolved address with the dialer's address. When they differ,
 * it fetches a DtDNS or DynDNS update URL and judges the reply. Entries whose service refused or
 * had server trouble go into holds_, keyed by an identity made from all five fields, so an edited
 * entry is tried again at once. DnsUpdateBusy keeps a second run from starting while one is under
 * way, and the whole run goes through Trap.
 */
#include "services/dynamic_dns_updater.hpp"

#include <set>

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "services/dyndns_reply.hpp"
#include "services/update_url.hpp"
#include "services/user_agent.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {

namespace {
constexpr std::string_view kUpdateFailed = "Dynamic DNS update failed!";
}  // namespace

DynamicDnsUpdater::DynamicDnsUpdater(Settings& settings, EventLog& log, Dialer& dialer,
                                     Resolver& resolver, PageFetcher& fetcher, const Clock& clock)
    : settings_(settings),
      log_(log),
      dialer_(dialer),
      resolver_(resolver),
      fetcher_(fetcher),
      clock_(clock) {}

std::string DynamicDnsUpdater::DnsEntry::Identity() const {
    // Length-prefixed, so no two different entries read the same.
    std::string identity;
    // Host "a" with user "bc" gives 1:a2:bc, which cannot match host "ab" with user "c", which
    // gives 2:ab1:c.
    for (const std::string* value : {&service, &host, &user, &password, &server})
        identity += std::to_string(value->size()) + ":" + *value;
    return identity;
}

std::string DynamicDnsUpdater::Field(std::string_view name, int number) {
    // Keys are the field name followed by the entry number, such as Host1 or Password2; a missing
    // key reads as empty.
    return settings_.GetSetting(section::DynamicDNS, std::string(name) + std::to_string(number),
                                "");
}

DynamicDnsUpdater::DnsEntry DynamicDnsUpdater::ReadEntry(int number) {
    return {Field("Service", number), Field("Host", number), Field("User", number),
            Field("Password", number), Field("Server", number)};
}

void DynamicDnsUpdater::UpdateDynamicDNS() {
    Trap(log_, "Update Dynamic DNS:", [&] {
        // A call made while an earlier run is still under way returns at once.
        if (DnsUpdateBusy)
            return;
        DnsUpdateBusy = true;
        std::set<std::string> listed;
        // The updater's list ends at the first empty Host, whatever Service says.
        for (int number = 1; !Field("Host", number).empty(); ++number) {
            const DnsEntry entry = ReadEntry(number);
            const std::string identity = entry.Identity();
            // Held entries are recorded too, so KeepOnly drops only the holds of entries that have
            // left the settings or changed.
            listed.insert(identity);
            // An entry under a hold from an earlier reply is skipped this round.
            if (!holds_.Held(identity, clock_.Now()))
                UpdateEntry(entry);
        }
        holds_.KeepOnly(listed);
        DnsUpdateBusy = false;
    });
}

void DynamicDnsUpdater::UpdateEntry(const DnsEntry& entry) {
    const std::string resolved = resolver_.LookupAddress(entry.host);
    const std::string address = dialer_.IPAddress();
    // Matching addresses mean the record is already right, so nothing is sent or logged.
    if (resolved == address)
        return;
    log_.Log("Updating Dynamic DNS information");
    log_.Log("IP:" + address + " - " + "DNS:" + resolved);

    const std::string password = Scramble(entry.password);
    std::string url;
    if (entry.service == "DtDNS")
        url = DtDnsUpdateUrl(settings_, entry.server, entry.host, password, address);
    else if (entry.service == "DynDNS")
        url = DynDnsUpdateUrl(settings_, entry.server, entry.user, password, entry.host, address);
    if (url.empty()) {
        // No service of ours: there is nowhere to send the update.
        log_.Log(kUpdateFailed);
        return;
    }
    const std::string page = fetcher_.FetchPageText(url, UserAgent());
    // An empty page leaves no reply to judge, so nothing is logged and no hold is set.
    if (page.empty())
        return;
    ReportReply(entry, address, page);
}

void DynamicDnsUpdater::ReportReply(const DnsEntry& entry, const std::string& address,
                                    const std::string& page) {
    const bool dtDns = entry.service == "DtDNS";
    // DtDNS replies are not judged: success is the new address appearing in the page, and the
    // verdict stays Failed, so no hold follows.
    const DynDnsReply verdict = dtDns ? DynDnsReply::Failed : JudgeDynDnsReply(page);
    const bool taken =
        dtDns ? page.find(address) != std::string::npos : verdict == DynDnsReply::Taken;
    // An empty address never counts as a success, even when the reply was judged as taken.
    if (taken && !address.empty()) {
        log_.Log("Dynamic DNS:" + page);
        log_.Log("Dynamic DNS update success!");
        return;
    }
    // On failure, a reply is logged in full only when it has no CRLF line break.
    if (page.find("\r\n") == std::string::npos)
        log_.Log("Dynamic DNS: " + page);
    log_.Log(kUpdateFailed);
    // Refused stops the entry until its identity changes or the program restarts, and
    // ServerTrouble holds it for kServerTroubleHoldMinutes. Any other failure is tried again on
    // the next run.
    if (verdict == DynDnsReply::Refused) {
        holds_.Stop(entry.Identity());
        log_.Log("Dynamic DNS update for " + entry.host +
                 " stopped until its settings change or the program restarts");
    } else if (verdict == DynDnsReply::ServerTrouble) {
        holds_.HoldUntil(entry.Identity(), AddMinutes(clock_.Now(), kServerTroubleHoldMinutes));
        log_.Log("Dynamic DNS update for " + entry.host + " held back for " +
                 std::to_string(kServerTroubleHoldMinutes) + " minutes");
    }
}

}  // namespace vellicord
