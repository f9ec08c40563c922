#pragma once

#include <string>

#include "eventlog/event_log.hpp"
#include "platform/ports/clock.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/ports/resolver.hpp"
#include "services/update_holds.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// `UpdateDynamicDNS`: for every entry of section DynamicDNS whose host name
// no longer resolves to the line's address, sends the service's update
// request and logs whether the service took it. An entry the service refused
// is not sent again until its settings change; one the service asked to wait
// is held back for a while.
class DynamicDnsUpdater {
  public:
    // How long an entry waits after the service reported trouble of its own.
    static constexpr long long kServerTroubleHoldMinutes = 30;

    DynamicDnsUpdater(Settings& settings, EventLog& log, Dialer& dialer, Resolver& resolver,
                      PageFetcher& fetcher, const Clock& clock);

    void UpdateDynamicDNS();

  private:
    struct DnsEntry {
        std::string service, host, user, password, server;
        // All of the settings together: what a hold is tied to.
        std::string Identity() const;
    };

    DnsEntry ReadEntry(int number);
    void UpdateEntry(const DnsEntry& entry);
    void ReportReply(const DnsEntry& entry, const std::string& address, const std::string& page);
    std::string Field(std::string_view name, int number);

    Settings& settings_;
    EventLog& log_;
    Dialer& dialer_;
    Resolver& resolver_;
    PageFetcher& fetcher_;
    const Clock& clock_;
    UpdateHolds holds_;
    // Set while a run waits for a reply, when ticks and events may call again.
    bool DnsUpdateBusy = false;
};

}  // namespace vellicord
