// SPDX-License-Identifier: GPL-3.0-or-later
// The classic desktop virtual-key codes that scenes see (13 Enter, 65-90 letters, 188 comma...),
// found for every key the platform reports: no key press is lost for want of a code.
#pragma once

#include <QtGlobal>
#include <Qt>

class QKeyEvent;

namespace rt {

// What the platform tells of one key. The keycode is the X11 or Wayland one (the evdev code
// plus 8) and the keysym the X11 one; both are 0 where the platform gives none.
struct PlatformKey {
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode = 0;
    quint32 keysym = 0;

    static PlatformKey from(const QKeyEvent& event);
};

// AltGr is a key of its own, not Ctrl and Alt held (see docs/decisions.md).
inline constexpr int kKeyAltGr = 225;
// The code of a key that has no place in the table: the desktop's own "no virtual key".
inline constexpr int kKeyNoCode = 255;

// The virtual-key code of a key: Qt's key where it names one (letters by the layout, keypad
// keys by the keypad flag), else the key's place on a US keyboard, else the character's place
// there, else kKeyNoCode. Never 0.
int virtualKeyCode(const PlatformKey& key);

} // namespace rt
