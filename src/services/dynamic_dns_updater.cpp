#include "services/dynamic_dns_updater.hpp"

#include "eventlog/error_trap.hpp"
#include "services/update_url.hpp"
#include "services/user_agent.hpp"
#include "settings/scrambler.hpp"

namespace vellicord {

namespace {
constexpr std::string_view kUpdateFailed = "Dynamic DNS update failed!";
}  // namespace

DynamicDnsUpdater::DynamicDnsUpdater(Settings& settings, EventLog& log, Dialer& dialer,
                                     Resolver& resolver, PageFetcher& fetcher)
    : settings_(settings), log_(log), dialer_(dialer), resolver_(resolver), fetcher_(fetcher) {}

std::string DynamicDnsUpdater::Field(std::string_view name, int number) {
    return settings_.GetSetting(section::DynamicDNS, std::string(name) + std::to_string(number),
                                "");
}

void DynamicDnsUpdater::UpdateDynamicDNS() {
    Trap(log_, "Update Dynamic DNS:", [&] {
        if (DnsUpdateBusy)
            return;
        DnsUpdateBusy = true;
        // The updater's list ends at the first empty Host, whatever Service says.
        for (int number = 1;; ++number) {
            const std::string host = Field("Host", number);
            if (host.empty())
                break;
            UpdateEntry(number, host);
        }
        DnsUpdateBusy = false;
    });
}

void DynamicDnsUpdater::UpdateEntry(int number, const std::string& host) {
    const std::string resolved = resolver_.LookupAddress(host);
    const std::string address = dialer_.IPAddress();
    if (resolved == address)
        return;
    log_.Log("Updating Dynamic DNS information");
    log_.Log("IP:" + address + " - " + "DNS:" + resolved);

    const std::string service = Field("Service", number);
    const std::string password = Scramble(Field("Password", number));
    std::string url;
    if (service == "DtDNS")
        url = DtDnsUpdateUrl(settings_, host, password, address);
    else if (service == "DynDNS")
        url = DynDnsUpdateUrl(settings_, Field("User", number), password, host, address);
    if (url.empty()) {
        // No service of ours: there is nowhere to send the update.
        log_.Log(kUpdateFailed);
        return;
    }
    const std::string page = fetcher_.FetchPageText(url, UserAgent());
    if (page.empty())
        return;
    ReportReply(number, address, page);
}

void DynamicDnsUpdater::ReportReply(int number, const std::string& address,
                                    const std::string& page) {
    const bool answered = Field("Service", number) == "DtDNS"
                              ? page.find(address) != std::string::npos
                              : page.find("good") != std::string::npos;
    if (answered && !address.empty()) {
        log_.Log("Dynamic DNS:" + page);
        log_.Log("Dynamic DNS update success!");
        return;
    }
    if (page.find("\r\n") == std::string::npos)
        log_.Log("Dynamic DNS: " + page);
    log_.Log(kUpdateFailed);
}

}  // namespace vellicord
