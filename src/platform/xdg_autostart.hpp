#pragma once

#include <string>
#include <string_view>

#include "platform/ports/autostart.hpp"

namespace vellicord {

// The start-up entry as an XDG autostart file, `vellicord.desktop` in the
// `autostart` folder of the user's configuration folder, whose Exec= runs
// the program.
class XdgAutostart : public Autostart {
  public:
    // `configHome` is the user's configuration folder ($XDG_CONFIG_HOME);
    // `programPath` the path the entry should run.
    XdgAutostart(std::string configHome, std::string programPath);

    // The configuration folder the desktop uses: $XDG_CONFIG_HOME, else ~/.config.
    static std::string DefaultConfigHome();
    // The absolute path of the running executable.
    static std::string RunningProgramPath();

    std::string ProgramPath() const override { return programPath_; }
    std::string CurrentEntry() override;
    void SaveEntry(const std::string& command) override;
    void RemoveEntry() override;

    const std::string& FilePath() const { return filePath_; }

    // An Exec= value that runs exactly `program`, quoted and escaped as
    // desktop entries require, and back.
    static std::string EncodeExec(std::string_view program);
    static std::string DecodeExec(std::string_view value);

  private:
    std::string programPath_;
    std::string filePath_;
};

}  // namespace vellicord
