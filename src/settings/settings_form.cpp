/*
 * Moves the configuration dialog's values between a Settings store and a SettingsForm.
 * ReadSettingsForm reads each key of section Settings plus the three numbered entry lists, turning
 * unreadable numbers into defaults and clamping slider values. WriteSettingsForm saves every
 * member back inside one SaveTogether call, writing switches as "1" or "0". FormRefusal gives the
 * user's message for a current reboot count or an SMTP port that is not a plain whole number in
 * range.
 */
#include "settings/settings_form.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ports/run_time_error.hpp"
#include "settings/setting_number.hpp"
#include "settings/trusted_authorities.hpp"
#include "settings/value_list.hpp"

namespace vellicord {

namespace {

// What the readers of CurrentRebootCount can hold: a 16-bit number.
constexpr long kLargestRebootCount = std::numeric_limits<std::int16_t>::max();
// This is the largest port number; SmtpPortRefusal also rejects 0.
constexpr long kLargestPort = 65535;

// Only these two errors mean the text was not a usable number; ReadNumber rethrows a store failure
// rather than hiding it as a default.
bool IsConversionError(const RunTimeError& error) {
    return error.Number() == static_cast<int>(ErrorNumber::TypeMismatch) ||
           error.Number() == static_cast<int>(ErrorNumber::Overflow);
}

// Reads a number through `convert`; a text that is not one gives `fallback`.
template <typename Value, typename Convert>
Value ReadNumber(Settings& settings, std::string_view key, long long defaultValue, Value fallback,
                 Convert convert) {
    const std::string text = settings.GetSetting(section::Settings, key, defaultValue);
    try {
        return convert(text);
    } catch (const RunTimeError& error) {
        if (!IsConversionError(error))
            throw;
        return fallback;
    }
}

bool ReadCheckBox(Settings& settings, std::string_view key, int defaultValue) {
    // The fallback for a non-number is what the default would read as: default 1 gives checked, 0
    // unchecked. A stored "True" reads as -1 through IsOn and so shows unchecked.
    return ReadNumber(settings, key, defaultValue, defaultValue == 1,
                      [](const std::string& text) { return IsOn(text); });
}

int ReadSlider(Settings& settings, std::string_view key, SliderRange range) {
    return ReadNumber(settings, key, range.defaultValue, range.defaultValue,
                      [&](const std::string& text) {
                          // Rounds half to even, then clamps: with RebootCount {0, 10, 1}, "12"
                          // shows 10, "-3" shows 0 and "2.5" shows 2. A value beyond int range is
                          // clamped before the cast.
                          const double value = std::nearbyint(ToDouble(text));
                          if (value < range.minimum)
                              return range.minimum;
                          return value > range.maximum ? range.maximum : static_cast<int>(value);
                      });
}

std::string ReadText(Settings& settings, std::string_view key, std::string_view defaultValue) {
    return settings.GetSetting(section::Settings, key, defaultValue);
}

void SaveText(Settings& settings, std::string_view key, std::string_view value) {
    settings.SaveSetting(section::Settings, key, value);
}

void SaveSwitch(Settings& settings, std::string_view key, bool checked) {
    // Switches are stored as "1" and "0", so IsOn reads them back as checked and unchecked.
    SaveText(settings, key, checked ? "1" : "0");
}

void SaveNumber(Settings& settings, std::string_view key, int number) {
    SaveText(settings, key, std::to_string(number));
}

// A whole number of decimal digits only, no sign or blanks, up to `largest`.
std::optional<long> WholeNumber(std::string_view text, long largest) {
    // Nine digits keep value * 10 within a 32-bit long, since the largest, 999999999, still fits.
    // Empty text gives nothing.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // For example, "070" with largest 65535 gives 70, and "65536" gives nothing.
    return value <= largest ? std::optional<long>(value) : std::nullopt;
}

}  // namespace

SettingsForm ReadSettingsForm(Settings& settings) {
    SettingsForm form;
    form.StartWithWindows = ReadCheckBox(settings, "StartWithWindows", 1);
    form.Autodial = ReadCheckBox(settings, "Autodial", 0);
    form.KeepConnected = ReadCheckBox(settings, "KeepConnected", 0);
    // Read as text, so a non-number shows as stored rather than being replaced by a default;
    // FormRefusal is where it must be a whole number.
    form.CurrentRebootCount = ReadText(settings, "CurrentRebootCount", "0");
    form.RebootCount = ReadSlider(settings, "RebootCount", slider_range::RebootCount);
    form.RasRebootOn = ReadSlider(settings, "RasRebootOn", slider_range::RasRebootOn);
    form.CheckHost = ReadCheckBox(settings, "CheckHost", 0);
    form.Reboot = ReadCheckBox(settings, "Reboot", 0);
    form.HostCheckTime = ReadSlider(settings, "HostCheckTime", slider_range::HostCheckTime);
    form.Reconnect = ReadCheckBox(settings, "Reconnect", 0);
    // Read as "DnsRebootOn" and "DNSHostlist" but written as "DNSRebootOn" and "DNSHostList": keys
    // match without regard to case, so each pair names one setting.
    form.DNSRebootOn = ReadSlider(settings, "DnsRebootOn", slider_range::DNSRebootOn);
    form.DNSHostList = SplitList(ReadText(settings, "DNSHostlist", ""));
    form.UpdateDtDNS = ReadCheckBox(settings, "UpdateDtDNS", 0);
    form.DtDNSCheckTime = ReadSlider(settings, "DtDNSCheckTime", slider_range::DtDNSCheckTime);
    // Reads up to the first entry whose first field is empty: Service1 to Service3 followed by a
    // missing Service4 give three rows.
    form.DynamicDNS = ReadEntries(settings, DynamicDNSEntries);
    form.LaunchApps = ReadCheckBox(settings, "LaunchApps", 0);
    form.Applist = SplitList(ReadText(settings, "Applist", ""));
    form.SMTP = ReadEntries(settings, SMTPEntries);
    form.SendEmail = ReadCheckBox(settings, "SendEmail", 0);
    form.TrustedCAFile = ReadText(settings, kTrustedCAFileKey, "");
    form.P2PIncomingPath = ReadText(settings, "P2PIncomingPath", "");
    form.P2PExePath = ReadText(settings, "P2PExePath", "");
    form.P2PExtension = ReadText(settings, "P2PExtension", ".part");
    form.RestartP2P = ReadCheckBox(settings, "RestartP2P", 0);
    // The log writes while the value is any number but 0; the box shows that.
    form.LogToDisk = ReadNumber(settings, "LogToDisk", 1, true,
                                [](const std::string& text) { return ToBoolean(text); });
    form.KeepLogs = ReadSlider(settings, "KeepLogs", slider_range::KeepLogs);
    form.SoundAlert = ReadCheckBox(settings, "SoundAlert", 0);
    form.NetSend = ReadCheckBox(settings, "NetSend", 0);
    form.NetSendDestination = ReadText(settings, "NetSendDestination", "");
    form.TimeExclusion = ReadEntries(settings, TimeExclusionEntries);
    return form;
}

void WriteSettingsForm(Settings& settings, const SettingsForm& form) {
    settings.SaveTogether([&] {
        SaveText(settings, "FirstRun", "0");
        SaveSwitch(settings, "StartWithWindows", form.StartWithWindows);
        SaveSwitch(settings, "Autodial", form.Autodial);
        SaveSwitch(settings, "KeepConnected", form.KeepConnected);
        SaveNumber(settings, "RasRebootOn", form.RasRebootOn);
        // ReadSettingsForm leaves PhoneEntry at its default "", so unless the caller fills it in,
        // writing stores an empty phone entry.
        SaveText(settings, "PhoneEntry", form.PhoneEntry);
        SaveNumber(settings, "RebootCount", form.RebootCount);
        SaveText(settings, "CurrentRebootCount", form.CurrentRebootCount);
        SaveSwitch(settings, "CheckHost", form.CheckHost);
        SaveSwitch(settings, "Reboot", form.Reboot);
        SaveNumber(settings, "HostCheckTime", form.HostCheckTime);
        SaveSwitch(settings, "Reconnect", form.Reconnect);
        SaveNumber(settings, "DNSRebootOn", form.DNSRebootOn);
        // CheckHost is saved above, so the switch change that SaveList makes for an empty list
        // comes later and is what stays.
        SaveList(settings, "DNSHostList", "CheckHost", form.DNSHostList);
        SaveSwitch(settings, "UpdateDtDNS", form.UpdateDtDNS);
        SaveNumber(settings, "DtDNSCheckTime", form.DtDNSCheckTime);
        // RewriteEntries deletes the stored entries before writing the rows, so entries removed in
        // the dialog do not outlast the new count.
        RewriteEntries(settings, DynamicDNSEntries, form.DynamicDNS);
        SaveSwitch(settings, "LaunchApps", form.LaunchApps);
        SaveList(settings, "Applist", "LaunchApps", form.Applist);
        RewriteEntries(settings, SMTPEntries, form.SMTP);
        SaveSwitch(settings, "SendEmail", form.SendEmail);
        SaveText(settings, kTrustedCAFileKey, form.TrustedCAFile);
        SaveText(settings, "P2PIncomingPath", form.P2PIncomingPath);
        SaveText(settings, "P2PExePath", form.P2PExePath);
        SaveText(settings, "P2PExtension", form.P2PExtension);
        SaveSwitch(settings, "RestartP2P", form.RestartP2P);
        SaveSwitch(settings, "LogToDisk", form.LogToDisk);
        SaveNumber(settings, "KeepLogs", form.KeepLogs);
        SaveSwitch(settings, "SoundAlert", form.SoundAlert);
        SaveSwitch(settings, "NetSend", form.NetSend);
        SaveText(settings, "NetSendDestination", form.NetSendDestination);
        RewriteEntries(settings, TimeExclusionEntries, form.TimeExclusion);
    });
}

std::optional<std::string> SmtpPortRefusal(std::string_view port) {
    // A non-number and 0 both become 0 through value_or, so one test refuses both: "25" passes,
    // while "0", "", "+25" and "70000" are refused.
    if (WholeNumber(port, kLargestPort).value_or(0) >= 1)
        return std::nullopt;
    return "Port must be a whole number from 1 to " + std::to_string(kLargestPort) + ".";
}

std::optional<std::string> FormRefusal(const SettingsForm& form) {
    // Checked first, so only one refusal is reported at a time; 0 is accepted here.
    if (!WholeNumber(form.CurrentRebootCount, kLargestRebootCount)) {
        return "Current Reboot Count must be a whole number from 0 to " +
               std::to_string(kLargestRebootCount) + ".";
    }
    // These are column indexes in SMTP field order, SMTPTo at 0 and SMTPPort at 3; at() raises
    // std::out_of_range for a row with fewer cells.
    constexpr std::size_t kTo = 0, kPort = 3;
    for (std::size_t row = 0; row < form.SMTP.size(); ++row) {
        if (const auto refusal = SmtpPortRefusal(form.SMTP[row].at(kPort))) {
            // Rows are numbered from 1, as the stored entries are, so the second row reads "SMTP
            // entry 2".
            return "SMTP entry " + std::to_string(row + 1) + " (To: " + form.SMTP[row].at(kTo) +
                   "): " + *refusal + " Double-click the entry to correct it.";
        }
    }
    return std::nullopt;
}

}  // namespace vellicord
