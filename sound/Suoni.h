// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound cues and its music track. Each cue plays one file from the program's folder,
// in the background or while the whole game waits; the music loops until it is changed.
#pragma once

#include <array>
#include <string>

namespace rt {
class Runtime;
}

class Suoni {
public:
    // Every effect the cues play and every music track, as the game names them: the files a
    // complete install holds beside the game.
    static constexpr std::array<const char*, 8> kEffectFiles{"\\Splat", "\\Passo", "\\auto", "\\Bravo",
                                                              "\\Camera", "\\Police", "\\stop", "\\Tifosi"};
    static constexpr std::array<const char*, 4> kMusicFiles{"\\SndMaison", "\\SndStade", "\\Sndexit", "\\SndCredits"};

    explicit Suoni(rt::Runtime& runtime) : m_runtime(runtime) {}

    void PlaySplat();
    void PlayStep();
    void PlayCar();
    void PlayCarWait();
    void PlayBravo();
    void PlayCameraWait();
    void PlayBravoWait();
    void PlayPoliceWait();
    void PlayStopWait();
    void PlayStepWait();
    void PlayCrowdWait();
    void PlayCrowd();

    // Opens the track ("\SndMaison") in the music player, which starts it at once and repeats it.
    void SetMusic(const std::string& track);
    // The music player's enabled state: off silences the track until it is switched on again.
    void SetMusicEnabled(bool on);

private:
    void play(const char* name, bool wait);

    rt::Runtime& m_runtime;
};
