// SPDX-License-Identifier: GPL-3.0-or-later
// Every key the platform reports gets the desktop's virtual-key code: the keys as X11 reports
// them on a US keyboard (Qt's key, modifiers, keycode, keysym), on other layouts, typed through a
// borrowed keycode, and every key Qt can name.
#include "runtime/qt/KeyCodes.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Short names keep each table row on one line; the keypad flag alone tells a keypad key from its
// main-row twin, so Key_0 gives 48 bare and 96 with kPad (KP_0).
constexpr auto kNone = Qt::NoModifier;
constexpr auto kPad = Qt::KeypadModifier;

// One expected mapping: a label, the platform's report of one key event, and the virtual-key code
// that virtualKeyCode must return for it.
struct Case {
    // Streamed after each failing expectation, so a miss names its key instead of a table index.
    const char* what;
    // Built in the order the tables' comment gives: Qt's key, modifiers, X11 keycode, keysym;
    // keycode and keysym are 0 where the event carries no native facts.
    PlatformKey key;
    // Either a code in the desktop's numbering, or kKeyNoCode where the key has no place and no Qt
    // key that settles it.
    int code;
};

// Qt's key and modifiers, the X11 keycode and keysym, as xev shows them for each key.
const Case kUsKeyboard[] = {
    {"Escape", {Qt::Key_Escape, kNone, 9, 0xff1b}, 27},
    {"Return", {Qt::Key_Return, kNone, 36, 0xff0d}, 13},
    {"KP_Enter", {Qt::Key_Enter, kPad, 104, 0xff8d}, 13},
    {"Tab", {Qt::Key_Tab, kNone, 23, 0xff09}, 9},
    {"Shift+Tab (ISO_Left_Tab)", {Qt::Key_Backtab, Qt::ShiftModifier, 23, 0xfe20}, 9},
    {"BackSpace", {Qt::Key_Backspace, kNone, 22, 0xff08}, 8},
    {"space", {Qt::Key_Space, kNone, 65, 0x20}, 32},
    {"Up", {Qt::Key_Up, kNone, 111, 0xff52}, 38},
    {"Down", {Qt::Key_Down, kNone, 116, 0xff54}, 40},
    {"Left", {Qt::Key_Left, kNone, 113, 0xff51}, 37},
    {"Right", {Qt::Key_Right, kNone, 114, 0xff53}, 39},
    {"Prior", {Qt::Key_PageUp, kNone, 112, 0xff55}, 33},
    {"Next", {Qt::Key_PageDown, kNone, 117, 0xff56}, 34},
    {"Home", {Qt::Key_Home, kNone, 110, 0xff50}, 36},
    {"End", {Qt::Key_End, kNone, 115, 0xff57}, 35},
    {"Insert", {Qt::Key_Insert, kNone, 118, 0xff63}, 45},
    {"Delete", {Qt::Key_Delete, kNone, 119, 0xffff}, 46},
    {"Print", {Qt::Key_Print, kNone, 107, 0xff61}, 44},
    {"Pause", {Qt::Key_Pause, kNone, 127, 0xff13}, 19},
    {"F1", {Qt::Key_F1, kNone, 67, 0xffbe}, 112},
    {"F12", {Qt::Key_F12, kNone, 96, 0xffc9}, 123},
    {"F24", {Qt::Key_F24, kNone, 202, 0xffd5}, 135},
    {"a", {Qt::Key_A, kNone, 38, 'a'}, 65},
    {"D", {Qt::Key_D, Qt::ShiftModifier, 40, 'D'}, 68},
    {"Ctrl+Alt+l", {Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, 46, 'l'}, 76},
    {"z", {Qt::Key_Z, kNone, 52, 'z'}, 90},
    {"1", {Qt::Key_1, kNone, 10, '1'}, 49},
    {"exclam (Shift+1)", {Qt::Key_Exclam, Qt::ShiftModifier, 10, '!'}, 49},
    {"0", {Qt::Key_0, kNone, 19, '0'}, 48},
    {"semicolon", {Qt::Key_Semicolon, kNone, 47, ';'}, 186},
    {"equal", {Qt::Key_Equal, kNone, 21, '='}, 187},
    {"comma", {Qt::Key_Comma, kNone, 59, ','}, 188},
    {"less (Shift+comma)", {Qt::Key_Less, Qt::ShiftModifier, 59, '<'}, 188},
    {"minus", {Qt::Key_Minus, kNone, 20, '-'}, 189},
    {"underscore", {Qt::Key_Underscore, Qt::ShiftModifier, 20, '_'}, 189},
    {"period", {Qt::Key_Period, kNone, 60, '.'}, 190},
    {"slash", {Qt::Key_Slash, kNone, 61, '/'}, 191},
    {"grave", {Qt::Key_QuoteLeft, kNone, 49, '`'}, 192},
    {"bracketleft", {Qt::Key_BracketLeft, kNone, 34, '['}, 219},
    {"backslash", {Qt::Key_Backslash, kNone, 51, '\\'}, 220},
    {"bracketright", {Qt::Key_BracketRight, kNone, 35, ']'}, 221},
    {"apostrophe", {Qt::Key_Apostrophe, kNone, 48, '\''}, 222},
    {"less (the ISO key by Z)", {Qt::Key_Less, kNone, 94, '<'}, 226},
    {"Shift_L", {Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1}, 16},
    {"Shift_R", {Qt::Key_Shift, Qt::ShiftModifier, 62, 0xffe2}, 16},
    {"Control_L", {Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3}, 17},
    {"Control_R", {Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4}, 17},
    {"Alt_L", {Qt::Key_Alt, Qt::AltModifier, 64, 0xffe9}, 18},
    {"Meta_L (Alt after Shift)", {Qt::Key_Meta, Qt::ShiftModifier, 64, 0xffe7}, 18},
    {"Alt_R", {Qt::Key_Alt, Qt::AltModifier, 108, 0xffea}, 18},
    {"ISO_Level3_Shift (AltGr)", {Qt::Key_AltGr, kNone, 92, 0xfe03}, 225},
    {"Mode_switch", {Qt::Key_Mode_switch, kNone, 203, 0xff7e}, 225},
    {"Caps_Lock", {Qt::Key_CapsLock, kNone, 66, 0xffe5}, 20},
    {"Super_L", {Qt::Key_Super_L, kNone, 133, 0xffeb}, 91},
    {"Super_R", {Qt::Key_Super_R, kNone, 134, 0xffec}, 92},
    {"Menu", {Qt::Key_Menu, kNone, 135, 0xff67}, 93},
    {"Num_Lock", {Qt::Key_NumLock, kNone, 77, 0xff7f}, 144},
    {"Scroll_Lock", {Qt::Key_ScrollLock, kNone, 78, 0xff14}, 145},
    {"KP_0", {Qt::Key_0, kPad, 90, 0xffb0}, 96},
    {"KP_5", {Qt::Key_5, kPad, 84, 0xffb5}, 101},
    {"KP_9", {Qt::Key_9, kPad, 81, 0xffb9}, 105},
    {"KP_Multiply", {Qt::Key_Asterisk, kPad, 63, 0xffaa}, 106},
    {"KP_Add", {Qt::Key_Plus, kPad, 86, 0xffab}, 107},
    {"KP_Subtract", {Qt::Key_Minus, kPad, 82, 0xffad}, 109},
    {"KP_Decimal", {Qt::Key_Period, kPad, 91, 0xffae}, 110},
    {"KP_Divide", {Qt::Key_Slash, kPad, 106, 0xffaf}, 111},
    {"KP_Equal", {Qt::Key_Equal, kPad, 125, 0xffbd}, 146},
    {"KP_Home (Num Lock off)", {Qt::Key_Home, kPad, 79, 0xff95}, 36},
    {"KP_Up (Num Lock off)", {Qt::Key_Up, kPad, 80, 0xff97}, 38},
    {"KP_Begin (Num Lock off)", {Qt::Key_Clear, kPad, 84, 0xff9d}, 12},
    {"KP_Delete (Num Lock off)", {Qt::Key_Delete, kPad, 91, 0xff9f}, 46},
    {"XF86AudioMute", {Qt::Key_VolumeMute, kNone, 121, 0x1008ff12}, 173},
    {"XF86AudioRaiseVolume", {Qt::Key_VolumeUp, kNone, 123, 0x1008ff13}, 175},
    {"XF86AudioPlay", {Qt::Key_MediaPlay, kNone, 172, 0x1008ff14}, 179},
};

// The same places on other layouts: the code is the place's on a US keyboard.
const Case kOtherLayouts[] = {
    {"it: egrave", {Qt::Key_Egrave, kNone, 34, 0xe8}, 219},
    {"it: plus", {Qt::Key_Plus, kNone, 35, '+'}, 221},
    {"it: ograve", {Qt::Key_Ograve, kNone, 47, 0xf2}, 186},
    {"it: agrave", {Qt::Key_Agrave, kNone, 48, 0xe0}, 222},
    {"it: ugrave", {Qt::Key_Ugrave, kNone, 51, 0xf9}, 220},
    {"it: AltGr+egrave (bracketleft)", {Qt::Key_BracketLeft, kNone, 34, '['}, 219},
    {"de: ssharp", {Qt::Key_ssharp, kNone, 20, 0xdf}, 189},
    {"de: odiaeresis", {Qt::Key_Odiaeresis, kNone, 47, 0xf6}, 186},
    {"de: minus where US has slash", {Qt::Key_Minus, kNone, 61, '-'}, 191},
    {"de: dead_acute", {Qt::Key_Dead_Acute, kNone, 21, 0xfe51}, 187},
    {"de: KP_Separator", {Qt::Key_Comma, kPad, 91, 0xffac}, 110},
    {"de: z where US has y", {Qt::Key_Z, kNone, 29, 'z'}, 90},
    {"fr: a where US has q", {Qt::Key_A, kNone, 24, 'a'}, 65},
    {"fr: ampersand on the 1 key", {Qt::Key_Ampersand, kNone, 10, '&'}, 49},
    {"fr: eacute on the 2 key", {Qt::Key_Eacute, kNone, 11, 0xe9}, 50},
    {"fr: dead_circumflex", {Qt::Key_Dead_Circumflex, kNone, 34, 0xfe52}, 219},
    {"ru: Cyrillic ef where US has a", {0x0424, kNone, 38, 0x6c6}, 65},
    {"AltGr+l (lstroke)", {0x0141, kNone, 46, 0x1b3}, 76},
    {"a keypad comma on its own key", {Qt::Key_Comma, kPad, 129, 0xffac}, 108},
};

// Keys with no place known: a keycode borrowed for one press (xdotool types characters the layout
// lacks that way), or a synthetic event with no native facts at all.
const Case kNoPlace[] = {
    {"egrave on a borrowed keycode", {Qt::Key_Egrave, kNone, 255, 0xe8}, kKeyNoCode},
    {"comma on a borrowed keycode", {Qt::Key_Comma, kNone, 255, ','}, 188},
    {"a keysym Qt does not name", {Qt::Key_unknown, kNone, 248, 0x1008ff99}, kKeyNoCode},
    {"no key at all", {0, kNone, 0, 0}, kKeyNoCode},
    {"synthetic comma", {Qt::Key_Comma, kNone, 0, 0}, 188},
    {"synthetic question mark", {Qt::Key_Question, Qt::ShiftModifier, 0, 0}, 191},
    {"synthetic keypad plus", {Qt::Key_Plus, kPad, 0, 0}, 107},
    {"synthetic Meta", {Qt::Key_Meta, kNone, 0, 0}, kKeyNoCode},
    {"F25, beyond the desktop's function keys", {Qt::Key_F25, kNone, 0, 0xffd6}, kKeyNoCode},
};

// Checks each case in the half-open range [begin, end) with a non-fatal EXPECT_EQ, so one wrong
// entry still lets the rest of the table run; an empty range checks nothing.
void expectCodes(const Case* begin, const Case* end)
{
    // The tests pass std::begin and std::end of a C array, so the loop covers each row once,
    // without counting them by hand.
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(virtualKeyCode(c->key), c->code) << c->what;
}

} // namespace

// Covers ordinary keys and the cases where modifiers change Qt's key: Shift+1 reports Key_Exclam
// yet keeps 49, and Shift+Tab reports Key_Backtab yet keeps 9.
TEST(KeyCodes, UsKeyboardAsX11ReportsIt) { expectCodes(std::begin(kUsKeyboard), std::end(kUsKeyboard)); }

// Letter rows expect the letter's own code (German z on keycode 29 gives 90), while punctuation
// rows expect the US key in that place (German minus on keycode 61 gives 191, the slash's code).
TEST(KeyCodes, OtherLayoutsGiveTheUsPlace) { expectCodes(std::begin(kOtherLayouts), std::end(kOtherLayouts)); }

// With keycode 255 or 0 the place cannot be used, so the Qt key decides: comma still gives 188,
// but egrave, with no US key of its own, gives kKeyNoCode.
TEST(KeyCodes, KeysWithNoPlaceStillGetACode) { expectCodes(std::begin(kNoPlace), std::end(kNoPlace)); }

// Every key Qt can name, with or without the keypad flag, has a code of one byte: none is lost.
TEST(KeyCodes, EveryQtKeyHasACode)
{
    // The meta-enum lists every named Qt::Key value, so keys that are added to Qt are checked
    // without editing this test.
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    // Guards against metadata that yields few or no keys, which would let the loop below pass
    // having checked almost nothing.
    ASSERT_GT(keys.keyCount(), 400);
    for (int i = 0; i < keys.keyCount(); ++i) {
        // Each key is tried bare and with the keypad flag, since the flag alone can switch the
        // mapping to another code.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(kNone), Qt::KeyboardModifiers(kPad)}) {
            // Keycode and keysym 0 make this a synthetic event, so the code must come from Qt's
            // key and modifiers alone.
            const int code = virtualKeyCode({keys.value(i), modifiers, 0, 0});
            // Synthetic Meta without modifiers expects kKeyNoCode above, and Key_Meta is among
            // these keys with the same input, so kKeyNoCode itself must fall within 1 to 255 for
            // both tests to pass.
            EXPECT_GE(code, 1) << keys.key(i);
            EXPECT_LE(code, 255) << keys.key(i);
        }
    }
}
