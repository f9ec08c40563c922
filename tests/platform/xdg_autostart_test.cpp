#include "platform/xdg_autostart.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vellicord {
namespace {

class XdgAutostartTest : public ::testing::Test {
  protected:
    std::string Home() const { return directory.path().toStdString(); }
    std::string FileText() {
        std::ifstream file(autostart.FilePath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(Home() + "/autostart");
        std::ofstream(autostart.FilePath()) << text;
    }

    QTemporaryDir directory;
    XdgAutostart autostart{Home(), "/usr/bin/vellicord"};
};

TEST_F(XdgAutostartTest, TheEntryLivesInTheAutostartFolderOfTheConfigHome) {
    EXPECT_EQ(autostart.FilePath(), Home() + "/autostart/vellicord.desktop");
    EXPECT_EQ(autostart.ProgramPath(), "/usr/bin/vellicord");
    EXPECT_EQ(autostart.CurrentEntry(), "");
    autostart.SaveEntry("/usr/bin/vellicord");
    EXPECT_EQ(FileText(),
              "[Desktop Entry]\nType=Application\nName=Vellicord\n"
              "Comment=Keeps the internet connection up\nExec=/usr/bin/vellicord\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(autostart.CurrentEntry(), "/usr/bin/vellicord");
}

TEST_F(XdgAutostartTest, AnyProgramPathReadsBackExactly) {
    for (const std::string path :
         {"/opt/My Apps/vellicord", "/home/o'neil/bin/vellicord", "/tmp/100%/vellicord",
          "/tmp/a\\b/$HOME/`x`/\"q\"/vellicord", "/tmp/tab\there/vellicord", "/tmp/né/vellicord"}) {
        autostart.SaveEntry(path);
        EXPECT_EQ(autostart.CurrentEntry(), path);
    }
}

TEST_F(XdgAutostartTest, PathsWithBlanksAreQuotedAsDesktopsExpect) {
    EXPECT_EQ(XdgAutostart::EncodeExec("/opt/My Apps/vellicord"), "\"/opt/My Apps/vellicord\"");
    EXPECT_EQ(XdgAutostart::EncodeExec("/x/50%"), "/x/50%%");
    EXPECT_EQ(XdgAutostart::EncodeExec("/a b/$c\\d"), "\"/a b/\\\\$c\\\\\\\\d\"");
}

TEST_F(XdgAutostartTest, ReadsTheExecOfTheDesktopEntryGroupOfAHandWrittenFile) {
    WriteFile(
        "# written by hand\n[Other Group]\nExec=/elsewhere\n\n[Desktop Entry]\nName=V\n"
        "Exec = /usr/bin/vellicord --quiet  \n");
    EXPECT_EQ(autostart.CurrentEntry(), "/usr/bin/vellicord --quiet");
    WriteFile("[Desktop Entry]\nName=V\n");
    EXPECT_EQ(autostart.CurrentEntry(), "");
}

TEST_F(XdgAutostartTest, FailuresAreSilent) {
    std::filesystem::create_directories(autostart.FilePath());  // a folder where the file goes
    EXPECT_EQ(autostart.CurrentEntry(), "");
    autostart.SaveEntry("/usr/bin/vellicord");
    autostart.RemoveEntry();
    EXPECT_TRUE(std::filesystem::is_directory(autostart.FilePath()));

    std::ofstream(Home() + "/file") << "x";
    XdgAutostart blocked{Home() + "/file", "/usr/bin/vellicord"};
    blocked.SaveEntry("/usr/bin/vellicord");
    EXPECT_EQ(blocked.CurrentEntry(), "");
}

TEST_F(XdgAutostartTest, RemovingDeletesTheFileAndMayRepeat) {
    autostart.SaveEntry("/usr/bin/vellicord");
    autostart.RemoveEntry();
    EXPECT_FALSE(std::filesystem::exists(autostart.FilePath()));
    autostart.RemoveEntry();
    EXPECT_EQ(autostart.CurrentEntry(), "");
}

TEST(RunningProgramPathTest, IsThisTestsOwnExecutable) {
    const std::string path = XdgAutostart::RunningProgramPath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "vellicord_platform_tests");
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
}

}  // namespace
}  // namespace vellicord
