// SPDX-License-Identifier: GPL-3.0-or-later
// The game's audio device on SDL2_mixer: one effects channel and one looping music track.
// Game code includes this header, so it names no SDL type: the mixer state lives in Impl.
#pragma once

#include "runtime/Audio.h"

#include <future>
#include <memory>
#include <string>

// Opens the sound card, or SDL's "dummy" driver when there is none (files still decode and
// waiting effects still take their length), or nothing at all, in which case every call is a
// silent no-op. Missing devices and missing files never print and never throw; a file that is
// there but cannot be used (not a regular file, too large, a header out of bounds, undecodable)
// is named on stderr once and then treated as missing.
// SDL's audio is process-wide: keep at most one SdlAudio alive at a time.
class SdlAudio final : public Audio {
public:
    SdlAudio();
    ~SdlAudio() override;

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playEffect(const std::string& path, bool wait) override;
    void setMusic(const std::string& path) override;
    void setMusicEnabled(bool on) override;
    void setMuted(bool muted) override;
    double effectLengthMs(const std::string& path) override;
    bool effectPlaying() override;
    void reopenIfLost() override;

    // The game's volume, 0 to 100 per cent of the full one (100 by default); effects and music
    // keep their balance.
    void setVolume(int percent);
    // Music that is never heard (effects still are): the track still plays on, silent, so it
    // keeps its place and the trace is unchanged.
    void silenceMusic(bool silent);

    // The checks an effect or a track gets when it first plays, made now (a replay, which plays
    // no music, checks every file at start): a file that fails is named on stderr as it would be
    // then, once per run; a missing file says nothing.
    void checkEffect(const std::string& path);
    void checkMusic(const std::string& path);

    // Opens the device on a worker thread of SDL's own (which cleans up after itself), so the
    // caller can go on with its start-up meanwhile.
    static std::future<std::unique_ptr<SdlAudio>> openInBackground();

    // False when no device, not even the dummy one, could be opened.
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
