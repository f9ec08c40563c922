#pragma once

#include <string>

#include "eventlog/event_log.hpp"
#include "platform/ports/dialer.hpp"
#include "platform/ports/page_fetcher.hpp"
#include "platform/ports/resolver.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// `UpdateDynamicDNS`: for every entry of section DynamicDNS whose host name
// no longer resolves to the line's address, sends the service's update
// request and logs whether the service took it.
class DynamicDnsUpdater {
  public:
    DynamicDnsUpdater(Settings& settings, EventLog& log, Dialer& dialer, Resolver& resolver,
                      PageFetcher& fetcher);

    void UpdateDynamicDNS();

  private:
    void UpdateEntry(int number, const std::string& host);
    void ReportReply(int number, const std::string& address, const std::string& page);
    std::string Field(std::string_view name, int number);

    Settings& settings_;
    EventLog& log_;
    Dialer& dialer_;
    Resolver& resolver_;
    PageFetcher& fetcher_;
    // Set while a run waits for a reply, when ticks and events may call again.
    bool DnsUpdateBusy = false;
};

}  // namespace vellicord
