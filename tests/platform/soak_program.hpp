#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "integration/wired_core.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/process_memory.hpp"
#include "settings/scrambler.hpp"
#include "settings/settings_store.hpp"

namespace vellicord::testing {

// A line for the long run: a dial comes up (now and then it fails with an
// error or without a reason), a hang-up goes down, and each outcome is an
// event that waits for the event loop, here Pump().
class SoakDialer : public fakes::FakeDialer {
  public:
    int Dial() override {
        ++dials;
        if (dials % 10 == 0)
            pending_.push_back(Outcome::Error);
        else if (dials % 15 == 0)
            pending_.push_back(Outcome::ConnectFailed);
        else
            pending_.push_back(Outcome::Connect);
        return 0;
    }
    void HangUp() override {
        ++hangUps;
        pending_.push_back(Outcome::Disconnect);
    }

    // The line drops by itself, as NetworkManager reports it.
    void Drop() {
        RaiseDisconnect();
        state = connection_state::NoConnection;
    }

    // Delivers what came meanwhile, including what those events caused.
    void Pump() {
        while (!pending_.empty()) {
            const Outcome outcome = pending_.front();
            pending_.pop_front();
            switch (outcome) {
                case Outcome::Connect:
                    bytesReceived = bytesSent = 0;
                    RaiseConnect(dials % 2 == 0 ? "10.0.0.2" : "10.0.0.3");
                    break;
                case Outcome::Error:
                    RaiseError(651, "The modem has reported an error.");
                    break;
                case Outcome::ConnectFailed:
                    RaiseConnectFailed();
                    break;
                case Outcome::Disconnect:
                    Drop();
                    break;
            }
        }
    }

  private:
    enum class Outcome { Connect, Error, ConnectFailed, Disconnect };
    std::deque<Outcome> pending_;
};

// What the process holds at one moment of the run.
struct SoakFigures {
    long ticks = 0;
    long cycles = 0;
    std::size_t heapBytes = 0;
    long residentKilobytes = 0;
    int openDescriptors = 0;
};

// The whole core with every feature switched on, its settings and daily logs
// in real files of `folder`, fakes for the rest, run for a long time on a
// simulated clock: ticks on a live line (a host check every minute, a
// dynamic-DNS update every five, now and then every host silent and the line
// restarted) and connect/drop cycles (alert, network message, re-dial, mail).
class SoakProgram {
  public:
    static constexpr int kTicksPerRound = 10;

    explicit SoakProgram(const std::string& folder)
        : folder_(folder), settings_(files_, folder + "/config/Vellicord.ini") {
        std::filesystem::create_directories(folder + "/incoming");
        std::ofstream(folder + "/incoming/film.part") << "half";
        Configure();
        CorePorts ports = fakes_.Ports();
        ports.settings = &settings_;
        ports.files = &files_;
        ports.dialer = &dialer_;
        core_ = std::make_unique<WiredCore>(ports, folder + "/logs");
        fakes_.fetcher.whileWaiting = [this] {
            fakes_.fetcher.pages.push_back(Reply(fakes_.fetcher.requests.back().url));
        };
        fakes_.mail.duringSend = [this] {
            if (++mails_ % 3 == 0)
                fakes_.mail.outcomes.push_back("Connection refused");
        };
        fakes_.reachability.reachable = {"b.example"};
        core_->log.Window().SetObserver(
            {nullptr, [this](const std::string& line) { Count(line.substr(kStampLength)); }});
    }

    // Start-up on a down line, which dials at once.
    void Start() {
        core_->form.Form_Load();
        dialer_.Pump();
        Check();
    }

    // One round: kTicksPerRound ticks on the live line, then one drop and
    // the ticks until the line is up again.
    void Round() {
        for (int i = 0; i < kTicksPerRound; ++i)
            LiveTick();
        dialer_.Drop();
        Check();
        int waited = 0;
        while (!dialer_.Connected()) {
            Tick();
            // Retry delays are minutes: at 10 s a tick, a hundred ticks is long.
            if (++waited > 200) {
                ++stuck_;
                return;
            }
        }
        ++figures_.cycles;
    }

    SoakFigures Figures() {
        figures_.heapBytes = HeapInUse();
        figures_.residentKilobytes = StatusKilobytes("VmRSS");
        figures_.openDescriptors = OpenDescriptors();
        return figures_;
    }

    std::size_t LargestLogWindow() const { return largestWindow_; }
    // How often each kind of event was logged, by the start of its line.
    const std::map<std::string, long>& Logged() const { return logged_; }
    long Tones() const { return tones_; }
    long NetMessages() const { return netMessages_; }
    int Stuck() const { return stuck_; }
    bool Unloaded() const { return core_->form.Unloaded(); }
    std::size_t DailyLogFiles() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder_ + "/logs"), {}));
    }

    // The starts of the lines of every feature's events.
    static std::vector<std::string> EventKinds() {
        return {"ADSL connection connected ",
                "ADSL connection disconnected",
                "Attempting to re-connect to ",
                "Next connection attempt at ",
                "Ras Error: ",
                "Unable to connect to ",
                "a.example not responding!",
                "Restarting connection. Attempt ",
                "Updating Dynamic DNS information",
                "Dynamic DNS update success!",
                "Version 1.5 of Vellicord available.",
                "Sending e-mail to ",
                "Email sent succesfully!",
                "Email send failed: ",
                "Starting ",
                "Incomplete files detected restarting ",
                "Log maintenance process started.",
                "Removing log file "};
    }

  private:
    static constexpr std::size_t kStampLength = 20;

    void Count(const std::string& message) {
        for (const auto& kind : EventKinds()) {
            if (message.rfind(kind, 0) == 0)
                ++logged_[kind];
        }
    }

    void Configure() {
        auto set = [this](std::string_view key, std::string_view value) {
            settings_.SaveSetting(section::Settings, key, value);
        };
        settings_.SaveTogether([&] {
            set("FirstRun", "0");
            set("StartWithWindows", "0");
            set("PhoneEntry", "DSL");
            set("Autodial", "1");
            set("KeepConnected", "1");
            set("CheckHost", "1");
            set("HostCheckTime", "1");
            set("DNSHostList", "a.example;b.example");
            set("Reconnect", "1");
            set("UpdateDtDNS", "1");
            set("DtDNSCheckTime", "5");
            set("SendEmail", "1");
            set("LaunchApps", "1");
            set("Applist", "/usr/bin/mail-watcher;/usr/bin/news-reader");
            set("RestartP2P", "1");
            set("P2PExePath", "/usr/bin/p2p-client");
            set("P2PIncomingPath", folder_ + "/incoming/");
            set("SoundAlert", "1");
            set("NetSend", "1");
            set("NetSendDestination", "admin");
            set("LogToDisk", "1");
            set("KeepLogs", "5");
            for (const std::string n : {"1", "2"}) {
                settings_.SaveSetting(section::SMTP, "SMTPTo" + n, "admin" + n + "@example.org");
                settings_.SaveSetting(section::SMTP, "SMTPFrom" + n, "box@example.org");
                settings_.SaveSetting(section::SMTP, "SMTPServer" + n, "mail.example.org");
                settings_.SaveSetting(section::SMTP, "SMTPPort" + n, "587");
                settings_.SaveSetting(section::SMTP, "SMTPUser" + n, n == "1" ? "box" : "");
                settings_.SaveSetting(section::SMTP, "SMTPPassword" + n, Scramble("secret"));
            }
            const char* services[] = {"DtDNS", "DynDNS"};
            for (int i = 0; i < 2; ++i) {
                const std::string n = std::to_string(i + 1);
                settings_.SaveSetting(section::DynamicDNS, "Service" + n, services[i]);
                settings_.SaveSetting(section::DynamicDNS, "Host" + n, "home" + n + ".example.net");
                settings_.SaveSetting(section::DynamicDNS, "User" + n, "alice");
                settings_.SaveSetting(section::DynamicDNS, "Password" + n, Scramble("secret"));
            }
            settings_.SaveSetting(section::TimeExclusion, "Day1", "Sunday");
            settings_.SaveSetting(section::TimeExclusion, "From1", "01:00");
            settings_.SaveSetting(section::TimeExclusion, "To1", "07:00");
        });
    }

    // What the services answer: the DNS names still point at the old
    // address, DtDNS and DynDNS take the update, the version page offers 1.5.
    static std::string Reply(const std::string& url) {
        if (url.find("/vellicord/version.htm") != std::string::npos)
            return "1.5";
        if (url.find("/nic/update") != std::string::npos)
            return "good";
        const auto ip = url.find("&ip=");
        return "Host now points to " + url.substr(ip + 4, url.find('&', ip + 4) - ip - 4) + ".";
    }

    void LiveTick() {
        // For one minute in every hundred every host is silent: the host
        // check falling in it drops the line, which is dialled again.
        const bool silent = figures_.ticks % 600 >= 594;
        if (silent)
            fakes_.reachability.reachable.clear();
        Tick();
        if (silent)
            fakes_.reachability.reachable = {"b.example"};
    }

    void Tick() {
        fakes_.clock.AdvanceSeconds(10);
        dialer_.bytesReceived += 3 << 20;
        dialer_.bytesSent += 1 << 20;
        if (fakes_.timer.Enabled())
            core_->form.Timer_Timer();
        ++figures_.ticks;
        dialer_.Pump();
        Check();
        Forget();
    }

    void Check() { largestWindow_ = std::max(largestWindow_, core_->log.Window().Lines().size()); }

    // The fakes' records would grow with the run; only the program's own
    // memory is to be measured.
    void Forget() {
        tones_ += static_cast<long>(fakes_.speaker.tones.size());
        netMessages_ += static_cast<long>(fakes_.messenger.sent.size());
        fakes_.reachability.asked.clear();
        fakes_.resolver.lookups.clear();
        fakes_.fetcher.requests.clear();
        fakes_.mail.sent.clear();
        fakes_.messenger.sent.clear();
        fakes_.notifier.calls.clear();
        fakes_.shell.opened.clear();
        fakes_.shell.openedAt.clear();
        fakes_.speaker.tones.clear();
        fakes_.pause.pauses.clear();
        fakes_.trayShell.calls.clear();
    }

    std::string folder_;
    PosixFileSystem files_;
    SettingsStore settings_;
    FakePorts fakes_;
    SoakDialer dialer_;
    std::unique_ptr<WiredCore> core_;
    SoakFigures figures_;
    std::size_t largestWindow_ = 0;
    int stuck_ = 0;
    long mails_ = 0;
    std::map<std::string, long> logged_;
    long tones_ = 0;
    long netMessages_ = 0;
};

}  // namespace vellicord::testing
