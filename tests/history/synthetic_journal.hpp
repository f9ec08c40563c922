#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/ports/connection_journal.hpp"
#include "platform/ports/instant_clock.hpp"

namespace vellicord::testing {

// A journal of `days` days from the midnight `first` (epoch seconds) on: the
// program runs throughout with a heartbeat every ten minutes, and the line
// drops `outagesPerDay` times a day for 1 to 40 minutes (each drop a lost, a
// dial, an up and a dial outcome record). For variety, in each week the line
// drops across one midnight, the computer sleeps one night, the user pauses
// monitoring during one drop and the program is killed one evening and started an hour later.
class SyntheticJournal {
  public:
    SyntheticJournal(const UtcOffsets& offsets, std::int64_t first)
        : offsets_(offsets), t_(first) {}

    std::vector<JournalRecord> Days(int days, int outagesPerDay) {
        const std::int64_t start = t_;
        Add(JournalEvent::Started, "Vellicord v1.0");
        Add(JournalEvent::LineUp, "192.0.2.7");
        for (int day = 0; day < days; ++day) {
            const std::int64_t midnight = start + day * 86400LL;
            std::vector<std::int64_t> drops;
            const std::int64_t slot = 86400 / std::max(outagesPerDay, 1);
            for (int i = 0; i < outagesPerDay; ++i)
                drops.push_back(midnight + i * slot + random_() % (slot / 2));
            if (day % 7 == 1)
                drops.back() = midnight + 86400 - 600;  // lasts past midnight
            for (std::int64_t drop : drops) {
                BeatUntil(drop);
                Add(JournalEvent::LineLost);
                if (day % 7 == 4 && drop == drops.front()) {
                    // Paused for 70 minutes: no heartbeats meanwhile.
                    AddAt(drop + 300, JournalEvent::Paused, "user");
                    AddAt(drop + 300 + 4200, JournalEvent::Resumed);
                    Add(JournalEvent::LineUp, "192.0.2.7");
                    continue;
                }
                Add(JournalEvent::DialStarted, "DSL");
                const std::int64_t back = day % 7 == 1 && drop == drops.back()
                                              ? drop + 1800
                                              : drop + 60 + random_() % 2340;
                BeatUntil(back);
                Add(JournalEvent::LineUp, "192.0.2.7");
                Add(JournalEvent::DialEnded, "connected");
            }
            Interrupt(day, midnight);
        }
        BeatUntil(start + days * 86400LL);
        return std::move(records_);
    }

  private:
    void Interrupt(int day, std::int64_t midnight) {
        if (day % 7 == 2) {
            AddAt(midnight + 86400 - 3600 * 2, JournalEvent::Suspended);
            AddAt(midnight + 86400 + 3600 * 4, JournalEvent::Woke);
        } else if (day % 7 == 5) {
            BeatUntil(midnight + 3600 * 20);
            AddAt(midnight + 3600 * 21, JournalEvent::Started, "Vellicord v1.0");
            Add(JournalEvent::LineUp, "192.0.2.7");
        }
    }
    // Heartbeats every ten minutes up to `until`, then the clock stands there.
    void BeatUntil(std::int64_t until) {
        for (std::int64_t beat = t_ + 600; beat < until; beat += 600)
            AddAt(beat, JournalEvent::Heartbeat);
        t_ = std::max(t_, until);
    }
    void AddAt(std::int64_t moment, JournalEvent event, const char* detail = "") {
        t_ = std::max(t_, moment);
        Add(event, detail);
    }
    void Add(JournalEvent event, const char* detail = "") {
        records_.push_back({{t_, offsets_.At(t_)}, event, detail});
    }

    const UtcOffsets& offsets_;
    std::int64_t t_;
    std::mt19937 random_{7};
    std::vector<JournalRecord> records_;
};

}  // namespace vellicord::testing
