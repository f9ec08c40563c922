/*
 * Tests the NetworkManager helpers. These fold an active-connection state and a device state into
 * a dialer state, turn reason codes into text, track one link through dial, hang-up and bus
 * notifications, and pick the profile ids offered for dialling. The link tests apply a case's
 * Steps in order to a fresh LinkTracker and flatten the returned events into strings with
 * Describe. Each case checks the event sequence, the final State, and that no outcome is left
 * pending. A case thus fixes both the events and the rule that a dial reports one outcome and a
 * lost link one Disconnect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/network_manager_link.hpp"
#include "platform/network_manager_profiles.hpp"
#include "platform/network_manager_state.hpp"
#include "platform/ports/dialer.hpp"

namespace vellicord::nm {
namespace {

TEST(NetworkManagerStateTest, MapsActiveAndDeviceStatesToDialerStates) {
    struct Case {
        std::uint32_t active;
        std::uint32_t device;
        int expected;
    };
    // While Activating, device states 30 to 60 give Authenticating, 70 to 100 give Authenticated,
    // and 120 falls back to Authenticating. Activated with device 100 gives Connected and
    // Deactivating with 110 gives Disconnected. Unknown and Deactivated give NoConnection whatever
    // the device state.
    const Case cases[] = {
        {active_state::Unknown, 0, connection_state::NoConnection},
        {active_state::Activating, 0, connection_state::Authenticating},
        {active_state::Activating, 30, connection_state::Authenticating},
        {active_state::Activating, 40, connection_state::Authenticating},
        {active_state::Activating, 50, connection_state::Authenticating},
        {active_state::Activating, 60, connection_state::Authenticating},
        {active_state::Activating, 70, connection_state::Authenticated},
        {active_state::Activating, 80, connection_state::Authenticated},
        {active_state::Activating, 90, connection_state::Authenticated},
        {active_state::Activating, 100, connection_state::Authenticated},
        {active_state::Activating, 120, connection_state::Authenticating},
        {active_state::Activated, 100, connection_state::Connected},
        {active_state::Deactivating, 110, connection_state::Disconnected},
        {active_state::Deactivated, 30, connection_state::NoConnection},
    };
    for (const auto& c : cases) {
        // The message names the failing pair, since the loop shows no case index.
        EXPECT_EQ(DialerStateFor(c.active, c.device), c.expected)
            << "active " << c.active << ", device " << c.device;
    }
}

TEST(NetworkManagerStateTest, ReasonsReadAsText) {
    // Known codes map to fixed sentences. Codes 68 and 15 are outside the device and active tables
    // and come back as "Reason N".
    EXPECT_EQ(DeviceReasonText(5),
              "IP configuration could not be reserved (no available address, timeout, etc)");
    EXPECT_EQ(DeviceReasonText(67), "The Wi-Fi P2P peer could not be found");
    EXPECT_EQ(DeviceReasonText(68), "Reason 68");
    EXPECT_EQ(ActiveReasonText(11), "The connection was deleted from settings");
    EXPECT_EQ(ActiveReasonText(15), "Reason 15");
}

// One input to the tracker, and what the events it gave look like.
using Step = std::function<std::vector<LinkEvent>(LinkTracker&)>;

// Each factory captures its arguments by value, so a Step stored in a Case stays valid until it is
// run against the tracker.
Step Dialed() {
    return [](LinkTracker& t) { return t.Dialed(); };
}
Step Follow(std::uint32_t active, std::uint32_t device) {
    return [=](LinkTracker& t) { return t.Follow(active, device); };
}
Step Active(std::uint32_t state, std::uint32_t reason = 0) {
    return [=](LinkTracker& t) { return t.ActiveChanged(state, reason); };
}
Step Device(std::uint32_t to, std::uint32_t from, std::uint32_t reason = 0) {
    return [=](LinkTracker& t) { return t.DeviceChanged(to, from, reason); };
}
Step HangingUp() {
    return [](LinkTracker& t) { return t.HangingUp(); };
}
Step Vanished() {
    return [](LinkTracker& t) { return t.Vanished(); };
}
Step GaveUp() {
    // Always 180 seconds, which the expected Error 1000 text repeats.
    return [](LinkTracker& t) { return t.GaveUp(180); };
}
Step Reread(std::uint32_t active, std::uint32_t device) {
    return [=](LinkTracker& t) { return t.Reread(active, device); };
}

std::string Describe(const LinkEvent& event) {
    switch (event.kind) {
        case LinkEvent::Kind::Status:
            // The state is printed as a signed decimal, so the ended state shows as "Status -1".
            return "Status " + std::to_string(event.state);
        case LinkEvent::Kind::Connect:
            return "Connect";
        case LinkEvent::Kind::Disconnect:
            return "Disconnect";
        case LinkEvent::Kind::Error:
            return "Error " + std::to_string(event.code) + " " + event.description;
        case LinkEvent::Kind::ConnectFailed:
            return "ConnectFailed";
    }
    // Reached only if kind holds a value outside the listed enumerators.
    return "?";
}

TEST(NetworkManagerLinkTest, TellsOneOutcomePerDialAndOneDisconnectPerLink) {
    // Two cases end with device reason 64 even though the connection ends with reason 3. The
    // device's failure reason is the one reported.
    const auto duplicate = "Error 64 A duplicate IP address was detected";
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        int finalState;
    };
    // With no device reason, the connection's reason 11 becomes the error, while 0 or 1 give
    // ConnectFailed. Device reason 60 from before the dial is ignored. A second GaveUp adds
    // nothing; a dial that comes up after GaveUp shows Status 8192 without Connect, yet its end
    // still gives Disconnect. After a refused hang-up, Reread of an Activated link emits nothing.
    // If the link is already Deactivating, Status 8193 and Disconnect are emitted once in total,
    // and the state stays Disconnected because no Deactivated arrives.
    const std::vector<Case> cases = {
        {"a dial that comes up",
         {Dialed(), Device(40, 30), Device(50, 40), Device(70, 50), Device(80, 70), Device(100, 90),
          Active(active_state::Activated)},
         {"Status 5", "Status 14", "Status 8192", "Connect"},
         connection_state::Connected},
        {"a dial whose device fails does not go back to authenticating",
         {Dialed(), Device(70, 50), Device(120, 70, 64), Device(30, 120),
          Active(active_state::Deactivated, 3)},
         {"Status 5", "Status 14", "Status -1", duplicate},
         connection_state::NoConnection},
        {"a dial whose device fails before authenticating",
         {Dialed(), Device(40, 30), Device(120, 40, 64), Active(active_state::Deactivated, 3)},
         {"Status 5", "Status -1", duplicate},
         connection_state::NoConnection},
        {"a dial that ends with only the connection's reason",
         {Dialed(), Active(active_state::Deactivated, 11)},
         {"Status 5", "Status -1", "Error 11 The connection was deleted from settings"},
         connection_state::NoConnection},
        {"a dial that ends without any reason",
         {Dialed(), Active(active_state::Deactivated, 1)},
         {"Status 5", "Status -1", "ConnectFailed"},
         connection_state::NoConnection},
        {"a dial whose connection vanishes",
         {Dialed(), Device(70, 50), Vanished()},
         {"Status 5", "Status 14", "Status -1", "ConnectFailed"},
         connection_state::NoConnection},
        {"an earlier activation's reason does not count",
         {Dialed(), Device(110, 100, 60), Device(30, 110), Device(40, 30),
          Active(active_state::Deactivated, 0)},
         {"Status 5", "Status -1", "ConnectFailed"},
         connection_state::NoConnection},
        {"a link that goes down",
         {Dialed(), Active(active_state::Activated), Device(110, 100, 40),
          Active(active_state::Deactivating, 3), Active(active_state::Deactivated, 3)},
         {"Status 5", "Status 8192", "Connect", "Status 8193", "Disconnect", "Status -1"},
         connection_state::NoConnection},
        {"a link lost with NetworkManager",
         {Dialed(), Active(active_state::Activated), Vanished()},
         {"Status 5", "Status 8192", "Connect", "Status -1", "Disconnect"},
         connection_state::NoConnection},
        {"a hang-up of a link that was up",
         {Dialed(), Active(active_state::Activated), HangingUp(),
          Active(active_state::Deactivating, 2), Active(active_state::Deactivated, 2)},
         {"Status 5", "Status 8192", "Connect", "Status 8193", "Disconnect", "Status -1"},
         connection_state::NoConnection},
        {"a hang-up during the dial",
         {Dialed(), HangingUp(), Device(110, 50, 39), Active(active_state::Deactivated, 2)},
         {"Status 5", "Status 8193", "Status -1", "Error 39 Device disconnected by user or client"},
         connection_state::NoConnection},
        {"a dial given up, then ended by NetworkManager",
         {Dialed(), GaveUp(), GaveUp(), Active(active_state::Deactivated, 2)},
         {"Status 5", "Error 1000 The connection did not come up within 180 seconds", "Status -1"},
         connection_state::NoConnection},
        {"a dial given up that comes up late tells no second outcome",
         {Dialed(), GaveUp(), Device(100, 90), Active(active_state::Activated),
          Active(active_state::Deactivating, 2), Active(active_state::Deactivated, 2)},
         {"Status 5", "Error 1000 The connection did not come up within 180 seconds", "Status 14",
          "Status 8192", "Status 8193", "Disconnect", "Status -1"},
         connection_state::NoConnection},
        {"a refused hang-up leaves the link up",
         {Dialed(), Active(active_state::Activated), Reread(active_state::Activated, 100)},
         {"Status 5", "Status 8192", "Connect"},
         connection_state::Connected},
        {"a refused hang-up of a link already going",
         {Dialed(), Active(active_state::Activated), Reread(active_state::Deactivating, 110),
          Active(active_state::Deactivating, 2)},
         {"Status 5", "Status 8192", "Connect", "Status 8193", "Disconnect"},
         connection_state::Disconnected},
        {"a link found up",
         {Follow(active_state::Activated, 100), Active(active_state::Activated)},
         {"Status 8192", "Connect"},
         connection_state::Connected},
        {"a link found coming up",
         {Follow(active_state::Activating, 70), Active(active_state::Activated)},
         {"Status 14", "Status 8192", "Connect"},
         connection_state::Connected},
        {"a link found coming up that fails tells its outcome",
         {Follow(active_state::Activating, 70), Device(120, 70, 5),
          Active(active_state::Deactivated, 3)},
         {"Status 14", "Status -1",
          "Error 5 IP configuration could not be reserved (no available address, timeout, etc)"},
         connection_state::NoConnection},
        {"a link found coming up that NetworkManager drops tells its outcome",
         {Follow(active_state::Activating, 40), Vanished()},
         {"Status 5", "Status -1", "ConnectFailed"},
         connection_state::NoConnection},
        {"hanging up nothing", {HangingUp(), Vanished()}, {}, connection_state::NoConnection},
    };
    for (const auto& c : cases) {
        // A fresh tracker per case, so no state carries over between scenarios.
        LinkTracker tracker;
        std::vector<std::string> events;
        for (const auto& step : c.steps) {
            // A step may give none, one or several events, and all are kept in order.
            for (const auto& event : step(tracker))
                events.push_back(Describe(event));
        }
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(tracker.State(), c.finalState) << c.name;
        // Every case must end with no dial still waiting for its outcome, including the one where
        // nothing was ever dialled.
        EXPECT_FALSE(tracker.OutcomePending()) << c.name;
    }
}

TEST(NetworkManagerProfilesTest, PhoneBookSortsWithoutCaseAndLeavesOutWhatCannotBeDialled) {
    // Kept: Alpha (pppoe), alpha (unsaved), Beta (vpn) and zeta. Dropped: the loopback profile,
    // the ones flagged as generated or external, the profile with an empty id, the profile bound
    // to interface lo, and the second zeta.
    const std::vector<Profile> profiles = {
        {"/1", "zeta", "802-3-ethernet", "eth0", 0},
        {"/2", "lo", "loopback", "lo", 0},
        {"/3", "Alpha", "pppoe", "", 0},
        {"/4", "eth1", "802-3-ethernet", "eth1", 0x02},  // generated for an outside setup
        {"/5", "docker0", "bridge", "docker0", 0x08},    // external
        {"/6", "alpha", "802-3-ethernet", "", 0x01},     // unsaved still counts
        {"/7", "Beta", "vpn", "", 0},
        {"/8", "zeta", "802-3-ethernet", "eth2", 0},  // same id: one entry
        {"/9", "", "802-3-ethernet", "", 0},
        {"/10", "my lo", "802-3-ethernet", "lo", 0},
    };
    // Ids are ordered without regard to case. "Alpha" and "alpha" differ in letters, so both stay.
    EXPECT_EQ(PhoneBookEntries(profiles),
              (std::vector<std::string>{"Alpha", "alpha", "Beta", "zeta"}));
}

}  // namespace
}  // namespace vellicord::nm
