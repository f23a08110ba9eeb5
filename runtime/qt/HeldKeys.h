// SPDX-License-Identifier: GPL-3.0-or-later
// The keys down on the keyboard now, shared by the game's windows. On X11 the game asks for
// held keys to repeat as presses alone, which Qt does not mark as repeats: a press of a key
// already down is a repeat. A key's release can reach any window of the program (a message
// box, a menu, a window just closed); every release is seen here, and when the keyboard moves
// to another window, keys the keyboard no longer holds are forgotten.
#pragma once

#include <QObject>

#include <map>

class QKeyEvent;

namespace rt {

class HeldKeys final : public QObject {
public:
    HeldKeys();

    // Notes a press; true when it repeats a key that is still down.
    bool pressIsRepeat(const QKeyEvent& event);
    void released(int key) { m_keys.erase(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forgetKeysNoLongerDown();

    struct Held {
        quint64 lastPressMs = 0;
        quint32 nativeCode = 0;
    };
    std::map<int, Held> m_keys;
};

} // namespace rt
