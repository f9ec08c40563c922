/*
 * Drives one desktop notification per outage from the monitor's ticks. LineLost shows it once,
 * then updates its body only when a different next-attempt time appears. LineUp replaces it with
 * the outage's length and resets the per-outage state. Losses before the line is first seen up are
 * ignored.
 */
#include "notify/outage_notice.hpp"

#include <algorithm>

#include "eventlog/date_time.hpp"
#include "monitor/monitor_texts.hpp"
#include "settings/setting_number.hpp"

namespace vellicord {

bool OutageNotice::ShowsLosses() {
    return lineSeenUp_ && ReadSwitch(settings_, "LossNotification", 1);
}

std::string OutageNotice::LossBody() {
    // Empty unless KeepConnected is on and the next attempt still lies ahead; an attempt time
    // already passed gives no body.
    if (!ReadSwitch(settings_, "KeepConnected", 0) || !(state_.NextAttemptTime > clock_.Now()))
        return {};
    return texts::kNextAttemptAt + FormatGeneralDateTime(state_.NextAttemptTime);
}

void OutageNotice::LineLost() {
    if (!lineSeenUp_)
        return;
    // Only the first lost tick of an outage sets the start, even with notifications off, so the
    // length covers the whole outage.
    if (!lostSince_)
        lostSince_ = clock_.Now();
    if (!ShowsLosses())
        return;
    const std::string body = LossBody();
    if (!noticeShown_) {
        noticeShown_ = true;
        notifier_.Show({texts::kConnectionLost, body, DesktopNotice::Picture::LineDown});
    } else if (!body.empty() && body != shownBody_) {
        // A re-dial that failed has set the next attempt. The moment of a
        // re-dial itself, with nothing due later, leaves the text as it was.
        notifier_.Update({texts::kConnectionLost, body, DesktopNotice::Picture::LineDown});
    } else {
        return;
    }
    shownBody_ = body;
}

void OutageNotice::LineUp() {
    lineSeenUp_ = true;
    if (noticeShown_) {
        const auto length =
            std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - *lostSince_);
        notifier_.Update({"Connection restored",
                          "The line was down for " + FormatLength(length) + ".",
                          DesktopNotice::Picture::LineUp});
    }
    lostSince_.reset();
    noticeShown_ = false;
    shownBody_.clear();
}

std::string OutageNotice::FormatLength(std::chrono::seconds length) {
    // Negative lengths count as 0 s; 3725 s gives "1 h 2 min", 200 s gives "3 min 20 s".
    const long long total = std::max<long long>(length.count(), 0);
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    if (hours > 0)
        return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
    if (minutes > 0)
        return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
    return std::to_string(seconds) + " s";
}

}  // namespace vellicord
