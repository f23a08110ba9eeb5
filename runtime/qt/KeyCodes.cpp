// SPDX-License-Identifier: GPL-3.0-or-later
// The tables from a platform's key to the desktop's virtual-key code, tried in turn: the keypad,
// keys Qt names, the key's place on a US keyboard, then the character it types.
#include "runtime/qt/KeyCodes.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>
#include <optional>

namespace rt {

namespace {

struct Entry {
    int from;
    int code;
};

template <std::size_t N> std::optional<int> lookUp(const Entry (&table)[N], int from)
{
    const auto* found = std::find_if(std::begin(table), std::end(table), [from](const Entry& e) { return e.from == from; });
    if (found == std::end(table))
        return std::nullopt;
    return found->code;
}

// Keys Qt names that mean the same on every layout.
constexpr Entry kNamedKeys[] = {
    {Qt::Key_Cancel, 3},
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},  // X11 names Shift+Tab Backtab; the shift state says Shift
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Hangul, 21},
    {Qt::Key_Kana_Lock, 21},
    {Qt::Key_Katakana, 21},
    {Qt::Key_Hiragana, 21},
    {Qt::Key_Hiragana_Katakana, 21},
    {Qt::Key_Hangul_Hanja, 25},
    {Qt::Key_Kanji, 25},
    {Qt::Key_Escape, 27},
    {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_SysReq, 44},  // Alt+Print
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},
    {Qt::Key_Forward, 167},
    {Qt::Key_Refresh, 168},
    {Qt::Key_Stop, 169},
    {Qt::Key_Search, 170},
    {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaPause, 179},
    {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_LaunchMail, 180},
    {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},
    {Qt::Key_Launch1, 183},
    {Qt::Key_Calculator, 183},
    {Qt::Key_AltGr, kKeyAltGr},
    {Qt::Key_Mode_switch, kKeyAltGr},  // the older group switch that layouts put where AltGr is
    {Qt::Key_Play, 250},
    {Qt::Key_Zoom, 251},
};

// Keys of the keypad (Qt flags them with KeypadModifier) that differ from their twins on the
// main block. Without Num Lock the keypad reports Home, Up, ...: those are named keys.
constexpr Entry kKeypadKeys[] = {
    {Qt::Key_0, 96},        {Qt::Key_1, 97},     {Qt::Key_2, 98},     {Qt::Key_3, 99},
    {Qt::Key_4, 100},       {Qt::Key_5, 101},    {Qt::Key_6, 102},    {Qt::Key_7, 103},
    {Qt::Key_8, 104},       {Qt::Key_9, 105},    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},   {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
    {Qt::Key_Equal, 146},   // the keypad's = of some keyboards
};
// X11 keycode of the keypad's decimal key, which some layouts make a comma (KP_Separator).
constexpr quint32 kKeypadDecimalKeycode = 91;
constexpr int kKeypadSeparator = 108;
constexpr int kKeypadDecimal = 110;

// The keys of a PC keyboard by their X11 keycode (evdev code + 8), with the code their place has
// on a US keyboard: what a layout prints there (è, ö, ç, a Cyrillic letter, a dead key) does not
// change it. The modifiers are here for keysyms Qt gives a shifted name (Meta on the Alt key).
constexpr Entry kUsPlaces[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {20, 189}, {21, 187},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {34, 219}, {35, 221},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {47, 186}, {48, 222}, {49, 192}, {51, 220},
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, 188}, {60, 190}, {61, 191},
    {94, 226},  // the key between Shift and Z on ISO keyboards
    {37, 17},  {105, 17}, {50, 16}, {62, 16}, {64, 18}, {108, 18}, {66, 20}, {133, 91}, {134, 92}, {135, 93},
};

// A character's key on a US keyboard, for keys whose place is unknown (a keycode borrowed for
// one press, as xdotool does for characters missing from the layout).
constexpr Entry kUsCharacters[] = {
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'}, {'*', '8'},
    {'(', '9'}, {')', '0'}, {';', 186}, {':', 186}, {'=', 187}, {'+', 187}, {',', 188}, {'<', 188},
    {'-', 189}, {'_', 189}, {'.', 190}, {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192}, {'~', 192},
    {'[', 219}, {'{', 219}, {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222},
    {' ', 32},
};

bool isLetter(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }
bool isDigit(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }
// F1 to F24 are 112 to 135; the desktop has no codes for F25 and above.
bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F24; }
constexpr int kKeyF1 = 112;

std::optional<int> keypadCode(const PlatformKey& key)
{
    if (!(key.modifiers & Qt::KeypadModifier))
        return std::nullopt;
    if (key.qtKey == Qt::Key_Comma)
        return key.keycode == kKeypadDecimalKeycode ? kKeypadDecimal : kKeypadSeparator;
    return lookUp(kKeypadKeys, key.qtKey);
}

} // namespace

PlatformKey PlatformKey::from(const QKeyEvent& event)
{
    return PlatformKey{event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey()};
}

int virtualKeyCode(const PlatformKey& key)
{
    if (const auto code = keypadCode(key))
        return *code;
    // Letters and digits as the layout names them: D is the key that types d, wherever it lies.
    if (isLetter(key.qtKey) || isDigit(key.qtKey))
        return key.qtKey;
    if (isFunctionKey(key.qtKey))
        return kKeyF1 + (key.qtKey - Qt::Key_F1);
    if (const auto code = lookUp(kNamedKeys, key.qtKey))
        return *code;
    if (const auto code = lookUp(kUsPlaces, int(key.keycode)))
        return *code;
    if (const auto code = lookUp(kUsCharacters, key.qtKey))
        return *code;
    if (const auto code = lookUp(kUsCharacters, int(key.keysym)))
        return *code;
    return kKeyNoCode;
}

} // namespace rt
