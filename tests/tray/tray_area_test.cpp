/*
 * Tests TrayArea against a recording notify-icon shell that logs each add, modify and delete with
 * the record sent and whether the shell accepted it. The tray keeps a picture, a tooltip and a
 * visible flag. Becoming visible adds the icon under a new identifier drawn from the random
 * source, and later changes modify only the field that changed. Hiding, setting no picture or
 * destroying the tray deletes the icon under that identifier. Mouse messages raised by the shell
 * are decoded into events for the host given to SetEvents.
 */
#include "tray/tray_area.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fakes/recording_notify_icon_shell.hpp"
#include "fakes/recording_tray_area_events.hpp"

namespace vellicord {
namespace {

using namespace notify_icon;
using Call = fakes::RecordingNotifyIconShell::Call;

class TrayAreaTest : public ::testing::Test {
  protected:
    // Each add takes the next number of `draws`.
    TrayArea::RandomSource Draws() {
        // The lambda captures this and reads draws when called, so a test may replace draws after
        // the tray is built; each add takes one value, so there must be a draw for every add.
        return [this] {
            const double next = draws.front();
            draws.pop_front();
            return next;
        };
    }

    std::vector<Call> CallKinds() const {
        std::vector<Call> kinds;
        for (const auto& entry : shell.calls)
            kinds.push_back(entry.call);
        return kinds;
    }
    const NotifyIconData& LastRecord() const { return shell.calls.back().record; }

    std::deque<double> draws{0.25, 0.5, 0.75};
    fakes::RecordingNotifyIconShell shell;
    // Held by unique_ptr so a test can destroy the tray mid-test with reset and watch what its
    // destructor sends.
    std::unique_ptr<TrayArea> tray = std::make_unique<TrayArea>(shell, Draws());
};

TEST_F(TrayAreaTest, StartsHiddenWithoutPictureOrTipAndCallsNothing) {
    EXPECT_EQ(tray->Icon(), IconPicture::None);
    EXPECT_EQ(tray->ToolTip(), "");
    EXPECT_FALSE(tray->Visible());
    EXPECT_TRUE(shell.calls.empty());
    // The tray registers for shell events at construction, before any icon exists.
    EXPECT_TRUE(shell.HasEvents());
}

TEST_F(TrayAreaTest, VisibleTrueTwiceAddsOnceWithTheWholeRecord) {
    tray->SetIcon(IconPicture::LineDown);
    tray->SetVisible(true);
    // The second true makes no call because the icon is already shown.
    tray->SetVisible(true);
    ASSERT_EQ(CallKinds(), std::vector<Call>{Call::Add});
    const NotifyIconData& added = LastRecord();
    EXPECT_EQ(added.cbSize, 88u);
    EXPECT_EQ(added.hWnd, fakes::RecordingNotifyIconShell::kWindowHandle);
    EXPECT_EQ(added.uID, 16384u);  // 0.25 x 65535 + 1
    // No tooltip yet, so no NIF_TIP.
    EXPECT_EQ(added.uFlags, NIF_MESSAGE | NIF_ICON);
    EXPECT_EQ(added.uCallbackMessage, 512u);
    EXPECT_EQ(added.hIcon, IconPicture::LineDown);
    EXPECT_TRUE(tray->Visible());
}

TEST_F(TrayAreaTest, VisibleFalseWhenAlreadyFalseMakesNoCall) {
    tray->SetVisible(false);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TrayAreaTest, NoPictureWhileShownRemovesTheIconUntilVisibleIsSetAgain) {
    tray->SetIcon(IconPicture::LineDown);
    tray->SetVisible(true);
    // Setting no picture while shown deletes the icon and clears Visible, so it takes another
    // SetVisible(true) to add it again.
    tray->SetIcon(IconPicture::None);
    EXPECT_FALSE(tray->Visible());
    EXPECT_FALSE(shell.Shown().has_value());

    tray->SetIcon(IconPicture::LineUp);
    EXPECT_FALSE(shell.Shown().has_value()) << "a picture alone does not bring the icon back";
    tray->SetVisible(true);
    ASSERT_EQ(CallKinds(), (std::vector<Call>{Call::Add, Call::Delete, Call::Add}));
    EXPECT_EQ(LastRecord().uFlags, NIF_MESSAGE | NIF_ICON);
    EXPECT_EQ(LastRecord().hIcon, IconPicture::LineUp);
}

TEST_F(TrayAreaTest, PictureWhileShownModifiesOnlyTheIcon) {
    tray->SetToolTip("tip");
    tray->SetIcon(IconPicture::LineDown);
    tray->SetVisible(true);
    tray->SetIcon(IconPicture::LineUp);
    ASSERT_EQ(shell.calls.back().call, Call::Modify);
    EXPECT_TRUE(shell.calls.back().accepted);
    // A picture change sends only NIF_ICON, yet the shown tip stays "tip".
    EXPECT_EQ(LastRecord().uFlags, NIF_ICON);
    EXPECT_EQ(shell.Shown()->hIcon, IconPicture::LineUp);
    EXPECT_EQ(shell.Shown()->szTip, "tip");
}

TEST_F(TrayAreaTest, ToolTipIsTrimmedAndCutToTheTipField) {
    // Each character is two bytes in UTF-8, so the 63-character cut is 126 bytes.
    const std::string e_acute = "\xC3\xA9";
    std::string seventyAcutes, sixtyThreeAcutes;
    for (int i = 0; i < 70; ++i)
        seventyAcutes += e_acute;
    for (int i = 0; i < 63; ++i)
        sixtyThreeAcutes += e_acute;
    struct Case {
        std::string given;
        std::string stored;
        std::string tip;
    };
    // The stored tooltip is trimmed of surrounding whitespace but kept whole, while the tip field
    // gets at most 63 characters: 64 b's go out as 63, and 100 c's after a trimmed space go out as
    // 63.
    const std::vector<Case> cases = {
        {"  Vellicord - Disconnected \t", "Vellicord - Disconnected", "Vellicord - Disconnected"},
        {std::string(63, 'a'), std::string(63, 'a'), std::string(63, 'a')},
        {std::string(64, 'b'), std::string(64, 'b'), std::string(63, 'b')},
        {" " + std::string(100, 'c'), std::string(100, 'c'), std::string(63, 'c')},
        // The cut counts characters and never splits one.
        {seventyAcutes, seventyAcutes, sixtyThreeAcutes},
        {"   ", "", ""},
    };
    tray->SetIcon(IconPicture::LineUp);
    tray->SetVisible(true);
    for (const auto& c : cases) {
        tray->SetToolTip(c.given);
        EXPECT_EQ(tray->ToolTip(), c.stored);
        // While shown, each tooltip change is a modify carrying only NIF_TIP.
        EXPECT_EQ(LastRecord().uFlags, NIF_TIP);
        EXPECT_EQ(LastRecord().szTip, c.tip);
        EXPECT_EQ(shell.Shown()->szTip, c.tip);
    }
}

TEST_F(TrayAreaTest, ToolTipSetWhileHiddenIsRefusedThenCarriedByTheNextAdd) {
    tray->SetToolTip("Vellicord - Disconnected");
    // A tooltip set while hidden is still sent as a modify, which the shell refuses because no
    // icon exists.
    ASSERT_EQ(CallKinds(), std::vector<Call>{Call::Modify});
    EXPECT_FALSE(shell.calls.back().accepted);

    tray->SetVisible(true);
    // The next add carries the stored tooltip.
    EXPECT_EQ(LastRecord().uFlags, NIF_MESSAGE | NIF_TIP) << "no picture, so no NIF_ICON";
    EXPECT_EQ(shell.Shown()->szTip, "Vellicord - Disconnected");
}

TEST_F(TrayAreaTest, EachAddDrawsANewIdentifierThatModifyAndDeleteUse) {
    tray->SetIcon(IconPicture::LineDown);
    tray->SetVisible(true);
    tray->SetToolTip("one");
    tray->SetVisible(false);
    tray->SetVisible(true);
    tray->SetIcon(IconPicture::LineUp);
    tray->SetVisible(false);

    std::vector<std::uint32_t> identifiers;
    for (const auto& entry : shell.calls) {
        identifiers.push_back(entry.record.uID);
        EXPECT_TRUE(entry.accepted);
    }
    // 0.25 and 0.5 x 65535 + 1, integer part.
    EXPECT_EQ(identifiers, (std::vector<std::uint32_t>{16384, 16384, 16384, 32768, 32768, 32768}));
}

TEST_F(TrayAreaTest, IdentifierStaysWithin1To65535WhateverTheSourceGives) {
    draws = {0.0, 0.9999999999, 1.0, -0.5};
    // 0.0 gives 1; 0.9999999999 gives about 65535.99, cut to 65535; 1.0 would give 65536 and is
    // held at 65535; -0.5 would fall below 1 and is held at 1.
    for (const std::uint32_t expected : {1u, 65535u, 65535u, 1u}) {
        tray->SetVisible(true);
        EXPECT_EQ(LastRecord().uID, expected);
        tray->SetVisible(false);
    }
}

TEST_F(TrayAreaTest, EndingTheControlRemovesTheIconAndStopsListening) {
    tray->SetIcon(IconPicture::LineDown);
    tray->SetVisible(true);
    const std::uint32_t identifier = LastRecord().uID;
    // Destroying the tray deletes the icon under the identifier it was added with and stops
    // listening for shell events.
    tray.reset();
    EXPECT_EQ(shell.calls.back().call, Call::Delete);
    EXPECT_EQ(LastRecord().uID, identifier);
    EXPECT_FALSE(shell.Shown().has_value());
    EXPECT_FALSE(shell.HasEvents());
}

TEST_F(TrayAreaTest, EndingTheControlDeletesEvenWhenHidden) {
    // Even a tray that was never shown sends one delete when destroyed.
    tray.reset();
    ASSERT_EQ(CallKinds(), std::vector<Call>{Call::Delete});
}

TEST_F(TrayAreaTest, MouseMessagesAreDecodedIntoEventsAndButtons) {
    // Messages 512 to 518 map to move, down, up and double-click for buttons 1 and 2; both
    // double-clicks give "DblClick" with no button. 519 to 521 and numbers outside that range
    // raise nothing.
    const std::vector<std::pair<std::uint32_t, std::string>> table = {
        {512, "MouseMove"},
        {513, "MouseDown 1"},
        {514, "MouseUp 1"},
        {515, "DblClick"},
        {516, "MouseDown 2"},
        {517, "MouseUp 2"},
        {518, "DblClick"},
        // Middle button and anything else raise nothing.
        {519, ""},
        {520, ""},
        {521, ""},
        {0, ""},
        {511, ""},
        {522, ""},
        {1024, ""},
    };
    fakes::RecordingTrayAreaEvents events;
    tray->SetEvents(&events);
    for (const auto& [message, expected] : table) {
        events.raised.clear();
        shell.Raise(message);
        EXPECT_EQ(events.raised,
                  expected.empty() ? std::vector<std::string>{} : std::vector{expected})
            << "message " << message;
    }
}

TEST_F(TrayAreaTest, MouseMessagesWithoutAHostAreIgnored) {
    // No host was set with SetEvents, so the message must be dropped without raising anything or
    // failing.
    shell.Raise(WM_LBUTTONDBLCLK);
    SUCCEED();
}

}  // namespace
}  // namespace vellicord
