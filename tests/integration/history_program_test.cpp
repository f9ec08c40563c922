// The real program writes its connection journal as the line drops and comes
// back, and --history then tells the outages' lengths as the log saw them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/network_manager_environment.hpp"
#include "integration/program_run.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;
using testing::ExitedWith;
using testing::ProgramHome;
using testing::ProgramRun;

// One tick of the monitor: how far a record may lie from the log line it
// goes with.
constexpr int kTickSeconds = 10;

// Times are kept as seconds since local midnight, so they compare directly with the times in the
// log lines.
struct OutageRow {
    int start = 0;  // local seconds of the day
    int end = 0;
    // Length in seconds, compared with the difference of two log times.
    long length = 0;
    bool recovered = false;
};

// Reads fixed positions of "HH:MM:SS" and ignores the separators; for example "13:05:42" gives
// 13*3600 + 5*60 + 42 = 47142. std::stoi throws on non-digits.
int SecondsOfDay(const std::string& hhmmss) {
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 +
           std::stoi(hhmmss.substr(6, 2));
}

// The outage rows of --history --csv.
std::vector<OutageRow> Outages(const std::string& csv) {
    std::vector<OutageRow> outages;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a prefix test, so only rows that begin with "outage," are kept.
        if (line.rfind("outage,", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        // outage,day,start,end,,,,,,,length,recovered
        outages.push_back({SecondsOfDay(fields.at(2).substr(11)),
                           SecondsOfDay(fields.at(3).substr(11)), std::stol(fields.at(10)),
                           fields.at(11) == "yes"});
    }
    return outages;
}

// The local time of day of the `nth` log line (from 0) that holds `message`.
std::optional<int> LoggedAt(const std::string& log, const std::string& message, int nth = 0) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Because of short-circuit evaluation, nth is decremented only on matching lines, so it
        // counts matches; for example nth = 1 skips the first match and returns the second. The
        // time sits at characters 10 to 17.
        if (line.find(message) != std::string::npos && nth-- == 0)
            return SecondsOfDay(line.substr(10, 8));
    }
    return std::nullopt;
}

// The history covers two days and writes under its own prefix. A failed or late exit is reported,
// but the output is still returned.
std::string History(const std::vector<std::string>& environment, const std::string& prefix) {
    ProgramRun history({"--history", "--csv", "--days", "2"}, environment, prefix);
    EXPECT_TRUE(ExitedWith(history.WaitForExit(10s), 0)) << history.Errors();
    return history.Output();
}

// The journal must have mode 0600 and hold a " stopped signal" record, which the SIGTERM stop in
// each test is expected to have written.
void ExpectPrivateJournal(const ProgramHome& home) {
    // An ASSERT here returns only from this helper, so the calling test goes on.
    struct stat status {};
    ASSERT_EQ(::stat((home / "state/Vellicord/connection.journal").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string journal = testing::ReadFile(home / "state/Vellicord/connection.journal");
    EXPECT_NE(journal.find(" stopped signal\n"), std::string::npos) << journal;
}

TEST(HistoryProgram, TheSimulatedLinesFirstDialIsAnOutageAsLongAsTheLogSaysAndThenUpTime) {
    const ProgramHome home;
    ProgramRun program({"--headless", "--dialer=simulated"}, home.Environment(), home / "run");
    ASSERT_TRUE(home.WaitForLog("ADSL connection connected", 20s)) << program.Errors();
    // Three seconds of up time after connecting, before the stop.
    std::this_thread::sleep_for(3s);
    program.Signal(SIGTERM);
    ASSERT_TRUE(ExitedWith(program.WaitForExit(15s), 0)) << program.Errors();

    const std::string csv = History(home.Environment(), home / "history");
    const std::vector<OutageRow> outages = Outages(csv);
    ASSERT_EQ(outages.size(), 1u) << csv;
    const std::string log = home.Log();
    const auto down = LoggedAt(log, "ADSL connection disconnected");
    const auto up = LoggedAt(log, "ADSL connection connected");
    ASSERT_TRUE(down && up) << log;
    EXPECT_TRUE(outages[0].recovered);
    // Both boundaries must match the log to within one second; the length is allowed one tick.
    EXPECT_LE(std::abs(outages[0].start - *down), 1) << csv << log;
    EXPECT_LE(std::abs(outages[0].end - *up), 1) << csv << log;
    EXPECT_LE(std::abs(outages[0].length - (*up - *down)), kTickSeconds) << csv << log;
    ExpectPrivateJournal(home);
}

class HistoryOnNetworkManager : public testing::NetworkManagerEnvironmentTest {
  protected:
    // The system bus is the test environment's, where its NetworkManager is.
    std::vector<std::string> Environment() const {
        // Any inherited DBUS_SYSTEM_BUS_ADDRESS is dropped and one pointing at the socket in
        // Folder() is added, so the program gets exactly one system bus address.
        std::vector<std::string> environment;
        for (const auto& variable : home_.Environment())
            if (variable.rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) != 0)
                environment.push_back(variable);
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + Folder() +
                              "/system_bus_socket");
        return environment;
    }
    // Runs an ip command inside the peer namespace; it is true only when the shell exits with 0.
    bool Peer(const std::string& command) const {
        return Shell("ip -n " + PeerNamespace() + " " + command) == 0;
    }

    ProgramHome home_;
};

TEST_F(HistoryOnNetworkManager, ADropAndItsReDialShowWithTheirLengths) {
    InNamespace([&] {
        std::ofstream(home_ / "config/Vellicord/Vellicord.ini")
            << "[Settings]\nFirstRun=0\nPhoneEntry=link-ok\nAutodial=1\nKeepConnected=1\n"
            << "RebootOn=0\nCurrentRebootCount=0\n";
        ProgramRun program({"--headless", "--dialer=networkmanager"}, Environment(),
                           home_ / "headless");
        const std::string connected = "ADSL connection connected ";
        ASSERT_TRUE(home_.WaitForLog(connected, 30s)) << home_.Log() << program.Errors();
        // Taking the peer end of the link down drops the line, and the program has to log its
        // re-dial.
        ASSERT_TRUE(Peer("link set veth0p down"));
        ASSERT_TRUE(home_.WaitForLog("Attempting to re-connect to link-ok", 40s)) << home_.Log();
        // The link stays down four seconds, which is why the drop's length must be at least 4.
        std::this_thread::sleep_for(4s);
        ASSERT_TRUE(Peer("link set veth0p up"));
        // This polls for the second "connected" line. On timeout it falls through, and the check
        // on `up` below reports it.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!LoggedAt(home_.Log(), connected, 1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        program.Signal(SIGTERM);
        ASSERT_TRUE(ExitedWith(program.WaitForExit(15s), 0)) << program.Errors();

        const std::string log = home_.Log();
        // Index 1 is taken because the first disconnected and connected lines belong to the dial
        // at start; the second pair is the drop and its recovery.
        const auto down = LoggedAt(log, "ADSL connection disconnected", 1);
        const auto up = LoggedAt(log, connected, 1);
        ASSERT_TRUE(down && up) << log;
        const std::string csv = History(Environment(), home_ / "history");
        const std::vector<OutageRow> outages = Outages(csv);
        // The dial at start may take less than a second, then the drop.
        ASSERT_GE(outages.size(), 1u) << csv << log;
        ASSERT_LE(outages.size(), 2u) << csv << log;
        const OutageRow& drop = outages.back();
        EXPECT_TRUE(drop.recovered);
        // Each boundary here is allowed a full tick, against one second in the simulated test.
        EXPECT_LE(std::abs(drop.start - *down), kTickSeconds) << csv << log;
        EXPECT_LE(std::abs(drop.end - *up), kTickSeconds) << csv << log;
        EXPECT_LE(std::abs(drop.length - (*up - *down)), kTickSeconds) << csv << log;
        EXPECT_GE(drop.length, 4);
        ExpectPrivateJournal(home_);
    });
}

}  // namespace
}  // namespace vellicord
