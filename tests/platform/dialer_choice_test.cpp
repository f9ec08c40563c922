/*
 * Tests how the --dialer option is read and how it decides between NetworkManager and the
 * simulated line. The installed check is passed to ChooseDialer as a callback, so the cases can
 * count how often it is asked. NetworkManagerInstalled is tested on its own, with a connection to
 * no bus and only file paths to go on.
 */
#include "platform/dialer_choice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

TEST(DialerChoiceTest, ReadsTheOptionValue) {
    EXPECT_EQ(ParseDialerKind("networkmanager"), DialerKind::NetworkManager);
    // The option value is read without regard to case.
    EXPECT_EQ(ParseDialerKind("NetworkManager"), DialerKind::NetworkManager);
    EXPECT_EQ(ParseDialerKind("simulated"), DialerKind::Simulated);
    // Empty and shortened names give no kind; UnknownDialerMessage then builds the error text that
    // names both valid values.
    EXPECT_EQ(ParseDialerKind(""), std::nullopt);
    EXPECT_EQ(ParseDialerKind("sim"), std::nullopt);
    EXPECT_EQ(UnknownDialerMessage("sim"),
              "Unknown dialer 'sim': use --dialer=networkmanager or --dialer=simulated");
}

TEST(DialerChoiceTest, NetworkManagerWheneverInstalledTheSimulatedLineOnlyWhenAskedOrAbsent) {
    struct Case {
        std::optional<DialerKind> requested;
        bool installed;
        DialerKind kind;
        const char* announcement;
        int questions;
    };
    // Columns are the request, whether NetworkManager is installed, the expected kind, the
    // announcement and how many times the check is asked. Without a request the check runs once.
    // An explicit choice never asks, so an explicit NetworkManager stays chosen even when it is
    // absent, with no announcement.
    const Case cases[] = {
        {std::nullopt, true, DialerKind::NetworkManager, "", 1},
        {std::nullopt, false, DialerKind::Simulated,
         "Using the simulated line: NetworkManager is not installed", 1},
        {DialerKind::Simulated, true, DialerKind::Simulated,
         "Using the simulated line: chosen with --dialer=simulated", 0},
        {DialerKind::NetworkManager, false, DialerKind::NetworkManager, "", 0},
    };
    for (const auto& c : cases) {
        int questions = 0;
        // The callback counts its calls through the captured reference.
        const auto choice = ChooseDialer(c.requested, [&] {
            ++questions;
            return c.installed;
        });
        EXPECT_EQ(choice.kind, c.kind) << c.announcement;
        EXPECT_EQ(choice.announcement, c.announcement);
        EXPECT_EQ(questions, c.questions) << c.announcement;
    }
}

// Installed counts without a bus to ask: at boot the program may start
// before NetworkManager and even before the system bus.
TEST(DialerChoiceTest, AnExecutableProgramCountsAsInstalledWithoutABus) {
    testing::TempFolder folder;
    const std::string program = folder / "NetworkManager";
    const std::string plain = folder / "plain";
    std::ofstream(program) << "#!/bin/sh\n";
    std::ofstream(plain) << "";
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // A connection by a name that was never opened, so any bus query fails and the result rests on
    // the paths alone.
    const QDBusConnection noBus(QStringLiteral("no bus"));
    // The first path is missing and the second is executable: one executable candidate is enough.
    EXPECT_TRUE(NetworkManagerInstalled(noBus, {folder / "missing", program}));
    // `plain` exists but was never given the executable bit, so it does not count.
    EXPECT_FALSE(NetworkManagerInstalled(noBus, {folder / "missing", plain}));
    // An empty list of candidates counts as not installed.
    EXPECT_FALSE(NetworkManagerInstalled(noBus, {}));
}

}  // namespace
}  // namespace vellicord
