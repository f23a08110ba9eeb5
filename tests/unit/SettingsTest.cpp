// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings: the configuration file's lines read by one rule and bad ones named and
// skipped, a file that is no regular file refused at once, the options winning over the file,
// Qt's -display and -platform read as Qt reads them, and the scale that fits a screen.
#include "app/CommandLine.h"
#include "app/ScreenScale.h"
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr const char* kPath = "/home/p/.config/tobi-game.conf";

struct FileCase {
    const char* text;
    std::optional<int> scale;
    std::optional<int> volume;
    std::optional<bool> music;
    std::optional<bool> speak;
    std::vector<std::string> warnings;  // after the file's name
};

TEST(Settings, FileLinesAreReadByOneRuleAndBadOnesAreNamedAndSkipped)
{
    const std::string volumeRule = std::string(": ") + kVolumeRule;
    const std::string scaleRule = std::string(": ") + kScaleRule;
    const FileCase cases[] = {
        {"scale=2\nvolume=80\nmusic=off\nspeak=1\n", 2, 80, false, true, {}},
        // Keys and values in any case, blanks around them, Windows line ends, a byte order mark.
        {"\xEF\xBB\xBFScale = AUTO\r\nVOLUME=050\r\nMusic=OFF\r\nSpeak=On\r\n", kAutoScale, 50, false, true, {}},
        {"music=1\nspeak=off\n", {}, {}, true, false, {}},
        // Comments, blank lines and a section header count as lines but say nothing.
        {"# mine\n\n[General]\n; old\nvolume=abc\n", {}, {}, {}, {}, {":5: ignored \"volume=abc\"" + volumeRule}},
        {"volume=80%\nvolume=\nvolume=101\nvolume=-1\nvolume=1e2\n", {}, {}, {}, {},
         {":1: ignored \"volume=80%\"" + volumeRule, ":2: ignored \"volume=\"" + volumeRule,
          ":3: ignored \"volume=101\"" + volumeRule, ":4: ignored \"volume=-1\"" + volumeRule,
          ":5: ignored \"volume=1e2\"" + volumeRule}},
        {"scale=0\nscale=9\nscale=2.5\n", {}, {}, {}, {},
         {":1: ignored \"scale=0\"" + scaleRule, ":2: ignored \"scale=9\"" + scaleRule,
          ":3: ignored \"scale=2.5\"" + scaleRule}},
        {"music=quiet\nspeak=2\n", {}, {}, {}, {},
         {":1: ignored \"music=quiet\": music is on or off", ":2: ignored \"speak=2\": speak is 1 or 0"}},
        {"colour=red\nvolume 80\n=5\n", {}, {}, {}, {},
         {":1: ignored \"colour=red\": unknown setting (scale, volume, music, speak and window are known)",
          ":2: ignored \"volume 80\": not a setting (KEY=VALUE)",
          ":3: ignored \"=5\": unknown setting (scale, volume, music, speak and window are known)"}},
        // A later line wins; a bad later line leaves the earlier value.
        {"volume=10\nvolume=20\nscale=3\nscale=x\n", 3, 20, {}, {}, {":4: ignored \"scale=x\"" + scaleRule}},
        // Control bytes are not written to the terminal.
        {"\x1b[2Jvolume=1\n", {}, {}, {}, {},
         {":1: ignored \"?[2Jvolume=1\": unknown setting (scale, volume, music, speak and window are known)"}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FileSettings got = parseSettings(c.text, kPath);
        EXPECT_EQ(got.scale, c.scale);
        EXPECT_EQ(got.volume, c.volume);
        EXPECT_EQ(got.music, c.music);
        EXPECT_EQ(got.speak, c.speak);
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
            expected.push_back(kPath + warning);
        EXPECT_EQ(got.warnings, expected);
    }
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tobi-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string m_folder;
};

TEST_F(SettingsFile, OnlyARegularFileIsReadAndNothingBlocks)
{
    const std::string path = m_folder + "/tobi-game.conf";
    // No file: the defaults, and nothing said.
    FileSettings got = readSettingsFile(path);
    EXPECT_FALSE(got.volume);
    EXPECT_TRUE(got.warnings.empty());

    std::ofstream(path) << "volume=40\nvolume=loud\n";
    got = readSettingsFile(path);
    EXPECT_EQ(got.volume, 40);
    EXPECT_EQ(got.warnings, std::vector<std::string>{path + ":2: ignored \"volume=loud\": " + kVolumeRule});

    // A FIFO with no writer would hold a plain open() for ever; a folder cannot be read as text.
    std::filesystem::remove(path);
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(path);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);
        const auto started = std::chrono::steady_clock::now();
        got = readSettingsFile(path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_FALSE(got.volume);
        EXPECT_EQ(got.warnings, std::vector<std::string>{path + ": not read: not a regular file"});
    }
}

TEST(Settings, OptionsWinOverTheFileAndOnlyTheirBadValuesAreErrors)
{
    FileSettings file;
    file.scale = 2;
    file.volume = 30;
    file.music = false;
    file.speak = true;
    struct Case {
        std::vector<const char*> args;
        int scale;
        int volume;
        std::string error;
    };
    const Case cases[] = {
        {{}, 2, 30, ""},
        {{"--scale", "AUTO", "--volume=70"}, kAutoScale, 70, ""},
        {{"--scale", "3"}, 3, 30, ""},
        {{"--scale", "0"}, kAutoScale, 30, kScaleRule},
        {{"--volume", "80%"}, 2, 100, kVolumeRule},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tobi-game")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        const CommandLine line = readCommandLine(int(argv.size()), argv.data());
        ASSERT_EQ(line.error, "");
        const Choices choices = chooseSettings(line, file);
        EXPECT_EQ(choices.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(choices.scale, c.scale);
            EXPECT_EQ(choices.volume, c.volume);
            EXPECT_TRUE(choices.musicOff);
            EXPECT_TRUE(choices.speak);
        }
    }
    // Nothing in the file: the defaults.
    const CommandLine none = readCommandLine(1, std::vector<char*>{const_cast<char*>("tobi-game")}.data());
    const Choices defaults = chooseSettings(none, FileSettings{});
    EXPECT_EQ(defaults.scale, kAutoScale);
    EXPECT_EQ(defaults.volume, 100);
    EXPECT_FALSE(defaults.musicOff);
    EXPECT_FALSE(defaults.speak);
}

TEST(Settings, QtOptionsAreReadAsQtReadsThem)
{
    struct Case {
        std::vector<const char*> args;
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {{"-display", ":9"}, "display", ":9"},
        {{"--display", ":9", "--mute"}, "display", ":9"},
        {{"-display", ":1", "-display", ":2"}, "display", ":2"},
        {{"-display"}, "display", std::nullopt},
        {{"-display=:9"}, "display", std::nullopt},  // Qt takes the name only as the next argument
        {{"-platform", "offscreen", "-display", ":3"}, "platform", "offscreen"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tobi-game")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        EXPECT_EQ(qtOptionValue(int(argv.size()), argv.data(), c.name), c.value) << c.args.front();
    }
}

TEST(Settings, AScaleFitsWhileTheScreenKeeps600WholeGamePixels)
{
    struct Case {
        int height;
        int wanted;
        int fits;
    };
    const Case cases[] = {
        {1799, 3, 2}, {1800, 3, 3}, {1199, 2, 1}, {1200, 2, 2}, {1024, 3, 1}, {1024, 1, 1},
        {1440, 3, 2}, {2160, 8, 3}, {4800, 8, 8}, {599, 2, 1},  {768, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleThatFits(c.height, c.wanted), c.fits) << c.height << " pixels at scale " << c.wanted;
}

} // namespace
