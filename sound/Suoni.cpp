// SPDX-License-Identifier: GPL-3.0-or-later
// Sound cues: the program folder joined with each cue's file name, played on the one effects channel.
#include "sound/Suoni.h"

#include "runtime/Runtime.h"
#include "runtime/Audio.h"

using namespace rt;

namespace {
// Names for playEffect's wait flag, so that each cue below reads as a background or a waiting
// sound.
constexpr bool kBackground = false;
constexpr bool kWaiting = true;
} // namespace

void Suoni::play(const char* name, bool wait)
{
    // The cue name keeps its leading backslash: programPath is given "\\Splat" as it stands.
    const std::string path = m_runtime.programPath(name);
    // A waiting cue plays inside runtime.hold under the label "Sound", so the game waits while it
    // plays; a background cue returns at once.
    if (wait)
        m_runtime.hold("Sound", [&] { m_runtime.audio().playEffect(path, kWaiting); });
    else
        m_runtime.audio().playEffect(path, kBackground);
}

void Suoni::PlaySplat() { play("\\Splat", kBackground); }
void Suoni::PlayStep() { play("\\Passo", kBackground); }
void Suoni::PlayCar() { play("\\auto", kBackground); }
void Suoni::PlayCarWait() { play("\\auto", kWaiting); }
void Suoni::PlayBravo() { play("\\Bravo", kBackground); }
void Suoni::PlayCameraWait() { play("\\Camera", kWaiting); }
void Suoni::PlayBravoWait() { play("\\Bravo", kWaiting); }
void Suoni::PlayPoliceWait() { play("\\Police", kWaiting); }
void Suoni::PlayStopWait() { play("\\stop", kWaiting); }
void Suoni::PlayStepWait() { play("\\Passo", kWaiting); }
void Suoni::PlayCrowdWait() { play("\\Tifosi", kWaiting); }
void Suoni::PlayCrowd() { play("\\Tifosi", kBackground); }

// A track is resolved against the program folder in the same way as the effects, e.g.
// "\\SndMaison".
void Suoni::SetMusic(const std::string& track) { m_runtime.audio().setMusic(m_runtime.programPath(track)); }

void Suoni::SetMusicEnabled(bool on) { m_runtime.audio().setMusicEnabled(on); }
