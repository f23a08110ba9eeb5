// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the record of held keys true: releases anywhere, and a look at the keyboard when
// the keyboard moves to another window.
#include "runtime/qt/HeldKeys.h"

#include "runtime/qt/X11Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <iterator>

namespace rt {

namespace {
// Longer than a keyboard's delay before it repeats, and than the gap between repeats.
constexpr quint64 kLongestRepeatGapMs = 1000;
} // namespace

HeldKeys::HeldKeys()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] { forgetKeysNoLongerDown(); });
    }
}

bool HeldKeys::pressIsRepeat(const QKeyEvent& event)
{
    const auto held = m_keys.find(event.key());
    const bool repeat = event.isAutoRepeat()
        || (held != m_keys.end() && event.timestamp() - held->second.lastPressMs <= kLongestRepeatGapMs);
    m_keys[event.key()] = Held{event.timestamp(), event.nativeScanCode()};
    return repeat;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto* release = static_cast<const QKeyEvent*>(event);
        if (!release->isAutoRepeat())
            released(release->key());
    }
    return QObject::eventFilter(watched, event);
}

void HeldKeys::forgetKeysNoLongerDown()
{
    for (auto key = m_keys.begin(); key != m_keys.end();)
        key = keyIsDownNow(key->second.nativeCode) ? std::next(key) : m_keys.erase(key);
}

} // namespace rt
