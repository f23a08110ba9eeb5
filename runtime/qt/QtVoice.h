// SPDX-License-Identifier: GPL-3.0-or-later
// The game's voice on Qt TextToSpeech (speech-dispatcher on Linux). The engine lives on a thread
// of its own: saying a line only hands the text over, so a slow or stalled speech server never
// holds the game. Without an engine, or with a server that does not answer, stderr says so once
// and the game plays on silently.
#pragma once

#include "runtime/Voice.h"

#include <memory>

class QThread;

namespace rt {

class QtVoice final : public Voice {
public:
    // volumePercent: 0 to 100, as the game's sound.
    explicit QtVoice(int volumePercent);
    ~QtVoice() override;
    QtVoice(const QtVoice&) = delete;
    QtVoice& operator=(const QtVoice&) = delete;

    void say(const std::vector<SpokenPart>& parts) override;
    void stop() override;

    class Speaker;

private:
    std::unique_ptr<QThread> m_thread;
    Speaker* m_speaker = nullptr;  // lives on m_thread, deleted when it finishes
};

} // namespace rt
