// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures are decoded ahead: every scene the story shows finds its pictures named before it
// shows, in every replay script that starts as the game does, and the real store keeps only what it was last told to.
#include "app/ScriptedGame.h"
#include "runtime/qt/Pictures.h"
#include "runtime/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace rt;

namespace {

std::vector<std::filesystem::path> replayScripts()
{
    std::vector<std::filesystem::path> scripts;
    for (const char* folder : {TOBI_REPLAY_DIR, TOBI_REPLAY_DIR "/late"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".replay")
                scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

} // namespace

TEST(PicturesAhead, EveryReplayShowsEachSceneWithItsPicturesNamedAhead)
{
    const auto scripts = replayScripts();
    ASSERT_GT(scripts.size(), 40u);
    int played = 0;
    SdlAudio lengths;
    for (const auto& path : scripts) {
        std::ifstream in(path);
        Script script = parseScript(in);
        // A late start, which only a replay has, shows its scene with nothing named before it.
        if (script.start)
            continue;
        std::ostringstream trace;
        ScriptedGame game(std::move(script), trace, lengths);
        game.play();
        EXPECT_EQ(game.backend().shownWithPicturesNotAhead(), std::vector<std::string>{}) << path.filename();
        ++played;
    }
    EXPECT_GT(played, 20);
}

TEST(PicturesAhead, TheStoreLetsGoOfWhatItIsNotToldToKeepAndDecodesTheRestAhead)
{
    PictureStore pictures;
    ASSERT_FALSE(pictures.image("probe16x30").isNull());
    pictures.keepOnly({"absent"});
    EXPECT_EQ(pictures.decodedCount(), 0u);
    // Decoded on a thread of its own; asking for it before that is done decodes it at once.
    pictures.decodeAhead({"probe16x30", "absent"});
    EXPECT_EQ(pictures.image("probe16x30").size(), QSize(16, 30));
    // A decode that lands after its picture was let go of is dropped too.
    pictures.keepOnly({});
    pictures.decodeAhead({"probe16x30"});
    pictures.keepOnly({});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pictures.decodedCount(), 0u);
}
