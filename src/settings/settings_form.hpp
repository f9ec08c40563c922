#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/numbered_entries.hpp"
#include "settings/settings.hpp"

namespace vellicord {

// A slider of the configuration dialog: its range and the value it shows
// when the key is missing.
struct SliderRange {
    int minimum;
    int maximum;
    int defaultValue;
};

namespace slider_range {
inline constexpr SliderRange RebootCount{0, 10, 1};
inline constexpr SliderRange RasRebootOn{1, 10, 3};
inline constexpr SliderRange HostCheckTime{1, 10, 5};
inline constexpr SliderRange DNSRebootOn{1, 10, 3};
inline constexpr SliderRange DtDNSCheckTime{5, 30, 5};
inline constexpr SliderRange KeepLogs{1, 20, 5};
}  // namespace slider_range

// Every setting the configuration dialog shows and edits, one member per key,
// with the dialog's own defaults. Texts and list cells are bytes, exactly as
// stored; the password cells hold the scrambled form.
struct SettingsForm {
    std::string PhoneEntry;
    bool StartWithWindows = true;
    bool Autodial = false;
    bool KeepConnected = false;
    std::string CurrentRebootCount = "0";
    int RebootCount = slider_range::RebootCount.defaultValue;
    int RasRebootOn = slider_range::RasRebootOn.defaultValue;
    bool CheckHost = false;
    bool Reboot = false;
    int HostCheckTime = slider_range::HostCheckTime.defaultValue;
    bool Reconnect = false;
    int DNSRebootOn = slider_range::DNSRebootOn.defaultValue;
    std::vector<std::string> DNSHostList;
    bool UpdateDtDNS = false;
    int DtDNSCheckTime = slider_range::DtDNSCheckTime.defaultValue;
    std::vector<Entry> DynamicDNS;
    bool LaunchApps = false;
    std::vector<std::string> Applist;
    std::vector<Entry> SMTP;
    bool SendEmail = false;
    std::string TrustedCAFile;
    std::string P2PIncomingPath;
    std::string P2PExePath;
    std::string P2PExtension = ".part";
    bool RestartP2P = false;
    bool LogToDisk = true;
    int KeepLogs = slider_range::KeepLogs.defaultValue;
    bool SoundAlert = false;
    bool NetSend = false;
    std::string NetSendDestination;
    std::vector<Entry> TimeExclusion;
};

// Reads every setting but PhoneEntry (the drop-down of the phone book shows
// that one). A value that is not a number where one is expected shows as the
// default, and a slider's value outside its range as the nearest end of it;
// the store keeps what it holds until the form is written.
SettingsForm ReadSettingsForm(Settings& settings);

// Writes every setting in one pass, FirstRun = "0" first. An empty host or
// program list turns its switch off. The edits are saved together, so a
// store that can writes them at once, all or none.
void WriteSettingsForm(Settings& settings, const SettingsForm& form);

// Why the form cannot be written as it stands, for the user; nothing when it
// can. The counters and ports that other parts read as numbers must be whole
// numbers.
std::optional<std::string> FormRefusal(const SettingsForm& form);

// The refusal of a port typed for a mail server; nothing when it is one.
std::optional<std::string> SmtpPortRefusal(std::string_view port);

}  // namespace vellicord
