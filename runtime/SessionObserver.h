// SPDX-License-Identifier: GPL-3.0-or-later
// What the player did, as the game took it in: each input that a window accepted, each answer
// to a platform message box, each random draw, and each pass of the loop. A session's recorder
// listens here; nothing in the game depends on it.
#pragma once

#include <string>

namespace rt {

struct TakenInput {
    enum class Kind { KeyDown, KeyUp, Click, Choose, Close, Press };
    Kind kind = Kind::KeyDown;
    int code = 0;   // key code, or mouse button
    int shift = 0;
    float x = 0;    // a click's place in the client area, in twips
    float y = 0;
    std::string text;  // the chosen item, the scene whose window was asked to close, or a button's name
};

class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void inputTaken(const TakenInput& input) = 0;
    virtual void boxAnswered(int reply) = 0;
    virtual void randomDrawn(double value) = 0;
    // A pass of the loop is about to dispatch what is ready at the game's time `nowMs`.
    virtual void passed(double nowMs) = 0;
};

} // namespace rt
