// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game played from a script on the headless backend, as tobi-replay plays it: from the
// script's late start (or the splash), with its speech and mute lines, the trace going to a stream.
#pragma once

#include "runtime/Runtime.h"
#include "runtime/Voice.h"
#include "runtime/headless/HeadlessBackend.h"

#include <iosfwd>
#include <string>

struct LateStart;

class ScriptedGame {
public:
    ScriptedGame(rt::Script script, std::ostream& trace, Audio& lengths);

    rt::Runtime& runtime() { return m_runtime; }
    const rt::HeadlessBackend& backend() const { return m_backend; }
    // Plays the script to its end; the runtime's exit code.
    int play();

private:
    const LateStart* m_late;
    std::string m_language;
    bool m_speak;
    bool m_mute;
    SilentVoice m_voice;  // before the runtime, which reads lines to it to the end
    rt::HeadlessBackend m_backend;
    rt::Runtime m_runtime;
};
