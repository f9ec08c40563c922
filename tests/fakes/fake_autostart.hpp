#pragma once

#include <string>

#include "platform/ports/autostart.hpp"

namespace vellicord::fakes {

// A start-up entry held in memory; counts the writes and removals.
class FakeAutostart : public Autostart {
  public:
    std::string ProgramPath() const override { return programPath; }
    std::string CurrentEntry() override { return entry; }
    void SaveEntry(const std::string& command) override {
        entry = command;
        ++saves;
    }
    void RemoveEntry() override {
        entry.clear();
        ++removals;
    }

    std::string programPath = "/usr/bin/vellicord";
    std::string entry;
    int saves = 0;
    int removals = 0;
};

}  // namespace vellicord::fakes
