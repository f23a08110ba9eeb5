// SPDX-License-Identifier: GPL-3.0-or-later
// The audio device as the game sees it: one effects channel and one looping music track.
// Paths are full file paths; files carry no extension and are recognised by their content.
#pragma once

#include <string>

class Audio {
public:
    virtual ~Audio() = default;

    // Starts the effect on the single effects channel, cutting off the one still playing.
    // With wait, returns only when the effect has ended; nothing else runs meanwhile.
    virtual void playEffect(const std::string& path, bool wait) = 0;

    // Replaces the music track and starts it at once, repeating without end.
    virtual void setMusic(const std::string& path) = 0;

    // The music player's on/off switch: off silences the track until it is switched on again.
    virtual void setMusicEnabled(bool on) = 0;

    // Silences everything (true) or lets it be heard again. Muted effects and music still play
    // on, unheard, so a waiting cue holds for its length and the music keeps its place.
    virtual void setMuted(bool muted) = 0;

    // Length of the effect file in milliseconds, 0 when it cannot be decoded.
    virtual double effectLengthMs(const std::string& path) = 0;

    // The effect started last has samples the mixer has not yet handed to the device. A sound
    // starts with the mixer's next buffer, so this can outlast the file's length by up to one.
    virtual bool effectPlaying() { return false; }

    // A device that was lost (the sound server restarted) is opened again and the music goes
    // on; a backend calls it now and then. Nothing to do for a device that cannot be lost.
    virtual void reopenIfLost() {}
};
