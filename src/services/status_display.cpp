/*
 * Rewrites the tray icon, tooltip, window icon and five status panels from the dialer's state on
 * each DisplayStatus call. While the line is up, it adds the byte-counter growth to the run's
 * megabyte totals. The last counter readings are kept in the shared MonitorState, so each call
 * counts only what arrived since the previous one.
 */
#include "services/status_display.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "eventlog/date_time.hpp"
#include "eventlog/error_trap.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {
namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
constexpr std::string_view kNoHostCheck = "DNS: n/a";

// "0.0": at least one integer digit and one decimal, halves rounded up.
std::string OneDecimal(double value) {
    // Worked example: 2.345 becomes 23.45 tenths, llround gives 23, and the text is "2.3". 1.25
    // gives 12.5 tenths, rounded away from zero to 13, so the text is "1.3".
    const long long tenths = std::llround(value * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    return text;
}

// Megabytes `counter` grew past `last`, which then takes the counter's value.
// One reading serves both, so nothing that arrives in between goes uncounted.
double GrowthInMegabytes(double counter, double& last) {
    // Example: last = 3145728 and counter = 4194304 gives 1.0. When a new connection restarts the
    // counter below last, the result is 0 and last drops to the new value, so counting resumes
    // from there.
    const double grown = last < counter ? (counter - last) / kBytesPerMegabyte : 0;
    last = counter;
    return grown;
}

}  // namespace

StatusDisplay::StatusDisplay(Settings& settings, EventLog& log, Dialer& dialer, MonitorState& state,
                             TrayArea& tray, StatusView& view)
    : settings_(settings), log_(log), dialer_(dialer), state_(state), tray_(tray), view_(view) {}

void StatusDisplay::DisplayStatus() {
    Trap(log_, "DisplayStatus:", [&] {
        if (dialer_.Connected())
            ShowConnected();
        else
            ShowDisconnected();
    });
}

void StatusDisplay::ShowConnected() {
    const std::string address = dialer_.IPAddress();
    ShowIcon(IconPicture::LineUp);
    tray_.SetToolTip("Vellicord - Connected " + address);
    view_.SetPanelText(1, "IP: " + address);
    // Panels 2 and 3 show the time of the next host check and the next dynamic-DNS update. When
    // the switch is off, they show "n/a".
    view_.SetPanelText(2, ReadSwitch(settings_, "CheckHost", 0)
                              ? "DNS: " + FormatTimeOfDay(state_.HostCheckDue)
                              : std::string(kNoHostCheck));
    view_.SetPanelText(3, ReadSwitch(settings_, "UpdateDtDNS", 0)
                              ? "D.DNS: " + FormatTimeOfDay(state_.DnsUpdateDue)
                              : "D.DNS: n/a");
    // Growth is added only while connected. The last readings are not touched while the line is
    // down, so the first reading after a reconnect gives 0.
    TotalMbIn += GetBytesIn();
    TotalMbOut += GetBytesOut();
    view_.SetPanelText(4, "In: " + OneDecimal(TotalMbIn) + " Mb");
    view_.SetPanelText(5, "Out: " + OneDecimal(TotalMbOut) + " Mb");
}

// The totals stay as they are, to show again when the line is back.
void StatusDisplay::ShowDisconnected() {
    ShowIcon(IconPicture::LineDown);
    tray_.SetToolTip("Vellicord - Disconnected");
    view_.SetPanelText(1, "IP: 0.0.0.0");
    view_.SetPanelText(2, std::string(kNoHostCheck));
    view_.SetPanelText(3, "DtDNS: n/a");
    view_.SetPanelText(4, "In: 0 Mb");
    view_.SetPanelText(5, "Out: 0 Mb");
}

void StatusDisplay::ShowIcon(IconPicture picture) {
    tray_.SetIcon(picture);
    view_.SetWindowIcon(picture);
}

double StatusDisplay::GetBytesIn() {
    double megabytes = 0;
    // megabytes stays 0 unless the reading finishes, and in that case the stored last value is
    // also left as it was.
    Trap(log_, "GetBytesIn:", [&] {
        megabytes =
            GrowthInMegabytes(static_cast<double>(dialer_.BytesReceived()), state_.LastBytesIn);
    });
    return megabytes;
}

double StatusDisplay::GetBytesOut() {
    double megabytes = 0;
    Trap(log_, "GetBytesOut:", [&] {
        megabytes =
            GrowthInMegabytes(static_cast<double>(dialer_.BytesSent()), state_.LastBytesOut);
    });
    return megabytes;
}

}  // namespace vellicord
