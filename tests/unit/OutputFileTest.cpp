// SPDX-License-Identifier: GPL-3.0-or-later
// What the trace and the recording may be written to: a file of their own, never through a
// symbolic link, never into a FIFO or a device, and opening never waits for a reader.
#include "runtime/OutputFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("tobi-output-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        std::ofstream(m_folder / "target") << "keep\n";
        std::ofstream(m_folder / "old") << "an earlier session\n";
        fs::create_symlink(m_folder / "target", m_folder / "link");
        fs::create_symlink(m_folder / "nowhere", m_folder / "dangling");
        ::mkfifo((m_folder / "fifo").c_str(), 0600);
        ::mkfifo((m_folder / "read-fifo").c_str(), 0600);
        fs::create_directory(m_folder / "folder");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(OutputFileTest, WritesOnlyAFileOfItsOwn)
{
    // A FIFO with a reader would open; it is refused all the same.
    const int reader = ::open((m_folder / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const struct {
        std::string name;
        std::string refusal;  // empty: opened
    } cases[] = {
        {"new", ""},
        {"old", ""},
        {"link", "it is a symbolic link"},
        {"dangling", "it is a symbolic link"},
        {"fifo", "it is not a regular file"},
        {"read-fifo", "it is not a regular file"},
        {"folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::OutputFile file;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(file.open((m_folder / c.name).string()), c.refusal);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(file.isOpen(), c.refusal.empty());
        file.append("line\n");
        if (c.refusal.empty()) {
            EXPECT_EQ(contentsOf(m_folder / c.name), "line\n");
        }
    }
    ::close(reader);
    rt::OutputFile device;
    EXPECT_EQ(device.open("/dev/null"), "it is not a regular file");
    EXPECT_EQ(contentsOf(m_folder / "target"), "keep\n");
    EXPECT_FALSE(fs::exists(m_folder / "nowhere"));
}

// The tail follows what was appended, and a line appended with a new tail lands with it: after
// each step the file holds exactly what was appended and the tail as it stands.
TEST_F(OutputFileTest, TheTailFollowsWhatWasAppended)
{
    rt::OutputFile file;
    ASSERT_EQ(file.open((m_folder / "tail").string()), "");
    const auto holds = [this](const char* text) { EXPECT_EQ(contentsOf(m_folder / "tail"), text); };
    file.setTail("cut 0   \n");
    holds("cut 0   \n");
    file.append("a\n");
    holds("a\ncut 0   \n");
    file.append("b\n", "cut 5   \n");
    holds("a\nb\ncut 5   \n");
    file.append("", "cut 6\n");
    holds("a\nb\ncut 6\n");
    file.setTail("");
    holds("a\nb\n");
}

} // namespace
