// SPDX-License-Identifier: GPL-3.0-or-later
// Units and small value types shared by the scene model: twips, colours, key codes, shift states.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Positions and sizes are twips: 1440 to the inch, 15 to a screen pixel.
constexpr float kTwipsPerPixel = 15.0f;

// Colours hold red in the low byte and blue in the high byte; the top bit marks a desktop
// system colour whose index is in the low byte.
using Color = std::uint32_t;
constexpr Color kSystemColor = 0x80000000u;
constexpr Color systemColor(int index) { return kSystemColor | static_cast<Color>(index); }
constexpr Color kBlack = 0;
constexpr Color kWhite = 16777215;
constexpr Color kBlue = 16711680;

// Shift state bits passed with key and mouse events.
enum ShiftBits : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// Virtual-key codes the game reacts to.
enum KeyCode : int {
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyCtrl = 17,
    kKeyEsc = 27,
    kKeySpace = 32,
    kKeyUp = 38,
    kKeyDown = 40,
    kKeyD = 68,
    kKeyL = 76,
    kKeyM = 77,
};

// Mouse buttons as reported by mouse-up events.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// Platform message box flags and its return codes.
enum MsgBoxFlags : int { kMbOk = 0, kMbYesNo = 4, kMbError = 16, kMbQuestion = 32, kMbWarning = 48 };
enum MsgBoxResult : int { kIdOk = 1, kIdYes = 6, kIdNo = 7 };

// Booleans stored in the game's integer variables.
constexpr int kTrue = -1;
constexpr int kFalse = 0;

struct Font {
    std::string name = "MS Sans Serif";
    float size = 8.25f;  // points
    bool bold = false;
};

struct Rect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool contains(float x, float y) const
    {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

} // namespace rt
