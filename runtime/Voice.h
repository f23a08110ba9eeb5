// SPDX-License-Identifier: GPL-3.0-or-later
// The game's voice, as the core sees it: lines read aloud when the player asked for speech.
// A real voice speaks on a thread of its own, so saying a line never holds the game.
#pragma once

#include <string>
#include <vector>

// A part of a line, read in the voice of its own language (it, fr, en, es).
struct SpokenPart {
    std::string text;
    std::string language;
};

class Voice {
public:
    virtual ~Voice() = default;

    // Starts reading a line aloud, its parts one after the other, each in its own language,
    // cutting off the line still being read. Returns at once.
    virtual void say(const std::vector<SpokenPart>& parts) = 0;
    // Stops the line being read, if any.
    virtual void stop() = 0;
};

// A voice that reads nothing aloud: a replay's trace says what would be read.
class SilentVoice final : public Voice {
public:
    void say(const std::vector<SpokenPart>&) override {}
    void stop() override {}
};
