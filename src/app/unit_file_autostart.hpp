#pragma once

#include "platform/ports/autostart.hpp"

namespace vellicord {

// Start-up of the program without a desktop: its systemd user unit starts it
// (systemctl --user enable vellicord), so it neither writes nor removes the
// desktop's start-up entry, which would start the tray program instead.
class UnitFileAutostart : public Autostart {
  public:
    std::string ProgramPath() const override { return {}; }
    std::string CurrentEntry() override { return {}; }
    void SaveEntry(const std::string&) override {}
    void RemoveEntry() override {}
};

}  // namespace vellicord
