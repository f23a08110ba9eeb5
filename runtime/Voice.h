// SPDX-License-Identifier: GPL-3.0-or-later
// The game's voice, as the core sees it: lines read aloud when the player asked for speech.
// A real voice speaks on a thread of its own, so saying a line never holds the game.
#pragma once

#include <string>

class Voice {
public:
    virtual ~Voice() = default;

    // Starts reading `text` aloud in `language` (it, fr, en, es), cutting off the line still
    // being read. Returns at once.
    virtual void say(const std::string& text, const std::string& language) = 0;
    // Stops the line being read, if any.
    virtual void stop() = 0;
};

// A voice that reads nothing aloud: a replay's trace says what would be read.
class SilentVoice final : public Voice {
public:
    void say(const std::string&, const std::string&) override {}
    void stop() override {}
};
