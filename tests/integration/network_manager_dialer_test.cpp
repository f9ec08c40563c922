#include "platform/network_manager_dialer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "integration/network_manager_environment.hpp"
#include "platform/dialer_choice.hpp"

namespace vellicord {
namespace {

using namespace std::chrono_literals;

// The dialer's events as they arrive, with the state each Status carried.
class EventRecord : public DialerEvents {
  public:
    void Connect() override { Add("Connect"); }
    void Disconnect() override { Add("Disconnect"); }
    void Error(std::int16_t code, const std::string& description) override {
        errorCode = code;
        errorDescription = description;
        Add("Error");
    }
    void Status(int state) override {
        states.push_back(state);
        raisedInsideCall = raisedInsideCall || insideCall;
    }
    void ConnectFailed() override { Add("ConnectFailed"); }

    int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    int Outcomes() const { return Count("Connect") + Count("Error") + Count("ConnectFailed"); }

    std::vector<std::string> names;
    std::vector<int> states;
    std::int16_t errorCode = 0;
    std::string errorDescription;
    bool insideCall = false;
    bool raisedInsideCall = false;

  private:
    void Add(const std::string& name) {
        names.push_back(name);
        raisedInsideCall = raisedInsideCall || insideCall;
    }
};

// Each state once at most, authenticating before authenticated, never back.
void ExpectStatesInOrder(const std::vector<int>& states) {
    const std::vector<int> order = {connection_state::Authenticating,
                                    connection_state::Authenticated, connection_state::Connected};
    std::size_t next = 0;
    for (int state : states) {
        const auto at = std::find(order.begin(), order.end(), state);
        if (at == order.end())
            break;
        EXPECT_GE(static_cast<std::size_t>(at - order.begin()), next)
            << ::testing::PrintToString(states);
        next = static_cast<std::size_t>(at - order.begin()) + 1;
    }
}

class NetworkManagerDialerTest : public testing::NetworkManagerEnvironmentTest {
  protected:
    // Makes a dialer on the test bus and records its events.
    void MakeDialer(NetworkManagerLimits limits = {}) {
        dialer_ = std::make_unique<NetworkManagerDialer>(QDBusConnection::systemBus(), limits);
        record_ = std::make_unique<EventRecord>();
        dialer_->SetEvents(record_.get());
    }

    int Dial(const std::string& entry) {
        dialer_->SetEntryName(entry);
        record_->insideCall = true;
        const int result = dialer_->Dial();
        record_->insideCall = false;
        return result;
    }

    void HangUp() {
        record_->insideCall = true;
        dialer_->HangUp();
        record_->insideCall = false;
    }

    void ConnectLinkOk() {
        ASSERT_EQ(Dial("link-ok"), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Outcomes() > 0; }));
        ASSERT_EQ(record_->names.back(), "Connect");
    }

    std::unique_ptr<NetworkManagerDialer> dialer_;
    std::unique_ptr<EventRecord> record_;
};

TEST_F(NetworkManagerDialerTest, PhoneBookListsTheProfilesAndFollowsChanges) {
    InNamespace([&] {
        MakeDialer();
        const std::vector<std::string> profiles = {"link-conflict", "link-dhcpfail",
                                                   "link-nocarrier", "link-noiface", "link-ok"};
        std::vector<std::string> entries;
        const auto read = [&] {
            entries.clear();
            for (int index = 0; index < dialer_->EntryCount(); ++index)
                entries.push_back(dialer_->Entry(index));
            return entries;
        };
        EXPECT_EQ(read(), profiles);

        ASSERT_EQ(Shell("nmcli con add type ethernet con-name Alpha ifname veth1 "
                        "connection.autoconnect no > /dev/null"),
                  0);
        EXPECT_TRUE(WaitFor([&] { return read().size() == 6; }));
        EXPECT_EQ(entries.front(), "Alpha");

        ASSERT_EQ(Shell("nmcli con delete Alpha > /dev/null"), 0);
        EXPECT_TRUE(WaitFor([&] { return read() == profiles; }));
    });
}

TEST_F(NetworkManagerDialerTest, LinkOkConnectsCarriesTrafficAndHangsUp) {
    InNamespace([&] {
        MakeDialer();
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
        const auto start = std::chrono::steady_clock::now();
        ConnectLinkOk();
        const auto connected = std::chrono::steady_clock::now() - start;
        std::cout << "[ figure   ] Dial() to Connect: "
                  << std::chrono::duration<double, std::milli>(connected).count() << " ms\n";

        EXPECT_TRUE(dialer_->Connected());
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::Connected);
        EXPECT_EQ(dialer_->IPAddress(), "10.99.1.2");
        EXPECT_FALSE(record_->states.empty());
        EXPECT_EQ(record_->states.back(), connection_state::Connected);
        ExpectStatesInOrder(record_->states);

        const auto received = dialer_->BytesReceived();
        const auto sent = dialer_->BytesSent();
        ASSERT_EQ(Shell("ping -c 3 -i 0.2 -W 1 10.99.1.1 > /dev/null"), 0);
        EXPECT_GT(dialer_->BytesReceived(), received);
        EXPECT_GT(dialer_->BytesSent(), sent);

        HangUp();
        EXPECT_NE(dialer_->ConnectionState(), connection_state::Connected);
        EXPECT_TRUE(
            WaitFor([&] { return dialer_->ConnectionState() == connection_state::NoConnection; }));
        Settle();
        EXPECT_EQ(record_->names, (std::vector<std::string>{"Connect", "Disconnect"}));
        EXPECT_FALSE(record_->raisedInsideCall);
        EXPECT_EQ(dialer_->IPAddress(), "");
        EXPECT_EQ(Shell("nmcli -t -f NAME con show --active | grep -qx link-ok"), 1);
    });
}

TEST_F(NetworkManagerDialerTest, HangUpOnCloseEndsTheLinkAsTheDialerGoes) {
    InNamespace([&] {
        MakeDialer();
        ConnectLinkOk();
        dialer_->SetHangUpOnClose(true);
        dialer_.reset();
        EXPECT_TRUE(WaitFor(
            [] { return Shell("nmcli -t -f NAME con show --active | grep -qx link-ok") == 1; }));
    });
}

TEST_F(NetworkManagerDialerTest, RefusalsComeAtOnceWithoutEvents) {
    InNamespace([&] {
        MakeDialer();
        struct Case {
            const char* entry;
            int refusal;
        };
        for (const auto& [entry, refusal] :
             {Case{"link-noiface", dial_refusal::NoSuitableDevice},
              Case{"no-such-profile", dial_refusal::NoSuchProfile}}) {
            SCOPED_TRACE(entry);
            EXPECT_EQ(Dial(entry), refusal);
            EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
        }
        Settle(500ms);
        EXPECT_TRUE(record_->names.empty());
        EXPECT_TRUE(record_->states.empty());
    });
}

TEST_F(NetworkManagerDialerTest, FailedActivationsEndInOneErrorWithAReason) {
    InNamespace([&] {
        for (const char* entry : {"link-dhcpfail", "link-conflict"}) {
            SCOPED_TRACE(entry);
            MakeDialer();
            ASSERT_EQ(Dial(entry), 0);
            ASSERT_TRUE(WaitFor([&] { return record_->Outcomes() > 0; }));
            EXPECT_TRUE(WaitFor(
                [&] { return dialer_->ConnectionState() == connection_state::NoConnection; }));
            Settle(500ms);
            EXPECT_EQ(record_->names, std::vector<std::string>{"Error"});
            ExpectStatesInOrder(record_->states);
            EXPECT_NE(record_->errorCode, 0);
            EXPECT_FALSE(record_->errorDescription.empty());
            EXPECT_FALSE(record_->raisedInsideCall);
            std::cout << "[ info     ] " << entry << ": Error " << record_->errorCode << " "
                      << record_->errorDescription << "\n";
        }
    });
}

TEST_F(NetworkManagerDialerTest, AnActivationThatTakesTooLongIsGivenUpWithOneError) {
    InNamespace([&] {
        MakeDialer(NetworkManagerLimits{.call = 5s, .activation = 200ms});
        ASSERT_EQ(Dial("link-dhcpfail"), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Outcomes() > 0; }));
        EXPECT_EQ(record_->errorCode, nm::kActivationTimedOut);
        EXPECT_TRUE(
            WaitFor([&] { return dialer_->ConnectionState() == connection_state::NoConnection; }));
        Settle(1500ms);
        EXPECT_EQ(record_->names, std::vector<std::string>{"Error"});
    });
}

TEST_F(NetworkManagerDialerTest, ADroppedPeerLinkGivesDisconnectThenNoConnection) {
    InNamespace([&] {
        MakeDialer();
        ConnectLinkOk();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Shell("ip -n " + PeerNamespace() + " link set veth0p down"), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Count("Disconnect") > 0; }, 20s));
        const auto lost = std::chrono::steady_clock::now() - start;
        std::cout << "[ figure   ] peer link down to Disconnect: "
                  << std::chrono::duration<double, std::milli>(lost).count() << " ms\n";
        EXPECT_TRUE(
            WaitFor([&] { return dialer_->ConnectionState() == connection_state::NoConnection; }));
        Settle(500ms);
        EXPECT_EQ(record_->names, (std::vector<std::string>{"Connect", "Disconnect"}));
    });
}

TEST_F(NetworkManagerDialerTest, StoppingNetworkManagerWhileConnectedGivesDisconnect) {
    InNamespace([&] {
        MakeDialer();
        ConnectLinkOk();
        EXPECT_EQ(dialer_->Unavailable(), "");
        ASSERT_EQ(Shell(Script() + " stop-nm"), 0);
        EXPECT_TRUE(WaitFor([&] { return !dialer_->Unavailable().empty(); }));
        EXPECT_EQ(dialer_->EntryCount(), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Count("Disconnect") > 0; }));
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
        EXPECT_EQ(Dial("link-ok"), dial_refusal::NetworkManagerAbsent);
        Settle(500ms);
        EXPECT_EQ(record_->names, (std::vector<std::string>{"Connect", "Disconnect"}));
    });
}

TEST_F(NetworkManagerDialerTest, StoppingNetworkManagerWhileDiallingGivesConnectFailed) {
    InNamespace([&] {
        MakeDialer();
        ASSERT_EQ(Dial("link-dhcpfail"), 0);
        ASSERT_EQ(Shell(Script() + " stop-nm"), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Outcomes() > 0; }));
        Settle(500ms);
        EXPECT_EQ(record_->names, std::vector<std::string>{"ConnectFailed"});
        EXPECT_EQ(dialer_->ConnectionState(), connection_state::NoConnection);
    });
}

TEST_F(NetworkManagerDialerTest, ALinkBroughtUpElsewhereIsFollowed) {
    InNamespace([&] {
        MakeDialer();
        dialer_->SetEntryName("link-ok");
        ASSERT_EQ(Shell("nmcli con up link-ok > /dev/null"), 0);
        ASSERT_TRUE(WaitFor([&] { return record_->Count("Connect") > 0; }));
        EXPECT_TRUE(dialer_->Connected());

        // A dialer made while the link is up (the program starting) takes it over quietly.
        MakeDialer();
        dialer_->SetEntryName("link-ok");
        EXPECT_TRUE(dialer_->Connected());
        EXPECT_EQ(dialer_->IPAddress(), "10.99.1.2");
        Settle(500ms);
        EXPECT_TRUE(record_->names.empty());
    });
}

}  // namespace
}  // namespace vellicord
