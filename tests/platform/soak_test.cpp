// The whole core over a long simulated run of a week: bench/soak_bench.cpp
// runs twice as long (100 000 ticks on a live line, 10 000 connect/drop
// cycles) and reports the same figures.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "platform/soak_program.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

using testing::SoakFigures;

TEST(SoakTest, ALongRunKeepsMemoryTheLogWindowAndOpenFilesInBounds) {
    constexpr long kRounds = 5000;
    testing::TempFolder folder;
    const int descriptorsBefore = testing::OpenDescriptors();
    std::vector<SoakFigures> figures;
    {
        testing::SoakProgram program(folder.Path());
        program.Start();
        for (long round = 1; round <= kRounds; ++round) {
            program.Round();
            if (round == kRounds / 10 || round == kRounds / 2 || round == kRounds)
                figures.push_back(program.Figures());
        }
        EXPECT_FALSE(program.Unloaded());
        EXPECT_EQ(program.Stuck(), 0) << "a drop that was never dialled again";
        EXPECT_EQ(program.LargestLogWindow(), LogWindow::kCapacity);
        EXPECT_LE(program.DailyLogFiles(), 6u) << "KeepLogs=5, and today's";
        EXPECT_EQ(figures.back().openDescriptors, descriptorsBefore);
        // Every feature had its part in the run.
        for (const auto& kind : testing::SoakProgram::EventKinds())
            EXPECT_GT(program.Logged().count(kind), 0u) << "never logged: " << kind;
        EXPECT_GT(program.Tones(), 0);
        EXPECT_GT(program.NetMessages(), 0);
    }
    EXPECT_EQ(testing::OpenDescriptors(), descriptorsBefore);

    const SoakFigures& start = figures[0];
    const SoakFigures& middle = figures[1];
    const SoakFigures& end = figures[2];
    for (const SoakFigures& at : figures) {
        std::cout << "[ figure   ] after " << at.ticks << " ticks and " << at.cycles
                  << " connect/drop cycles: heap " << at.heapBytes << " bytes, RSS "
                  << at.residentKilobytes << " kB\n";
    }
    EXPECT_GE(end.cycles, kRounds);
    // Flat: what the first tenth set up is all the run ever holds.
    EXPECT_LT(static_cast<long>(end.heapBytes) - static_cast<long>(middle.heapBytes), 16 * 1024);
    EXPECT_LT(static_cast<long>(middle.heapBytes) - static_cast<long>(start.heapBytes), 16 * 1024);
}

}  // namespace
}  // namespace vellicord
