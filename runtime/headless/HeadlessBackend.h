// SPDX-License-Identifier: GPL-3.0-or-later
// The replay platform: a virtual clock in milliseconds, input read from a script, and a trace
// of what a player would see and hear. Waiting jumps the clock to the next thing that happens,
// so a whole story replays in milliseconds and gives the same trace every time.
#pragma once

#include "runtime/Runtime.h"
#include "runtime/headless/Script.h"
#include "runtime/Audio.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <vector>

namespace rt {

class PictureStore;

class HeadlessBackend final : public Backend {
public:
    // Sound lengths come from `lengths` (which never plays anything here); the trace goes to `out`.
    HeadlessBackend(Script script, std::ostream& out, Audio& lengths, std::string programFolder);
    ~HeadlessBackend() override;

    // True once an error or stall line was printed: the run's exit status is then 1.
    bool failed() const { return m_failed; }
    // True once a trace line could not be written; the run then ends with kWriteFailedStatus.
    bool writeFailed() const { return m_writeFailed; }
    int writeError() const { return m_writeError; }  // errno of the failed write
    static constexpr int kWriteFailedStatus = 2;

    // Where the clock stands after the first of its 1 ms steps from `clock` that reaches
    // `target`, rounded as the steps taken one by one round (the clock may hold any fraction
    // once a waiting cue has added its length).
    static double firstStepReaching(double clock, double target);

    // The game's time, on the script's virtual clock by the real game's rules.
    GameClock& clock() override { return m_game; }
    void waitForEvents(double deadlineMs) override;
    void pumpEvents(double deadlineMs) override;
    void pumpWaiting(double deadlineMs) override;
    int messageBox(const std::string& prompt, int flags, const std::optional<std::string>& title) override;
    double random() override;
    void randomize() override;
    float screenWidthTwips() override { return float(m_script.screenWidthPx) * kTwipsPerPixel; }
    float screenHeightTwips() override { return float(m_script.screenHeightPx) * kTwipsPerPixel; }
    std::string programFolder() override { return m_folder; }
    Audio& audio() override { return m_audio; }
    std::optional<PixelSize> pictureSize(const std::string& name) override;
    void trace(const std::string& line) override;
    void picturesWanted(const std::set<std::string>& ahead, const std::set<std::string>& loaded) override;
    void sceneShown(Scene& scene, bool modal) override;
    // The scenes shown, once the story had named the pictures it wants, with a picture it had not
    // named at an earlier moment and kept since: the real game would have had to decode it then,
    // before the scene's first frame.
    const std::vector<std::string>& shownWithPicturesNotAhead() const { return m_shownWithPicturesNotAhead; }

protected:
    // Prints the script's own errors as the run begins: every run of a script reports them.
    void attach(Runtime& runtime) override;

private:
    // Cues and music are printed; a waiting cue moves the clock on by the file's length.
    class TracingAudio final : public Audio {
    public:
        TracingAudio(HeadlessBackend& backend, Audio& lengths) : m_backend(backend), m_lengths(lengths) {}
        void playEffect(const std::string& path, bool wait) override;
        void setMusic(const std::string& path) override;
        void setMusicEnabled(bool on) override;
        void setMuted(bool) override {}  // nothing is heard anyway; the runtime traces the key
        double effectLengthMs(const std::string& path) override { return m_lengths.effectLengthMs(path); }

    private:
        HeadlessBackend& m_backend;
        Audio& m_lengths;
    };

    double limit() const;
    // The virtual clock moves on to `ms` (never back); past the run's limit, the run ends there.
    void advanceTo(double ms);
    void postEventsUpTo(double ms);
    void post(const ScriptEvent& event);
    // A dump or snap line of the script, in its turn among the input.
    void runCommand(const InputEvent& command);
    // A press, a choice or a close that found nothing to take it: an error line.
    void reportMissed(const InputEvent& event);
    void snap(const std::string& file);
    void error(const std::string& text);

    Script m_script;
    std::ostream& m_out;
    TracingAudio m_audio;
    std::string m_folder;
    std::unique_ptr<PictureStore> m_pictures;  // sizes for sprites, images for `snap`
    Runtime* m_runtime = nullptr;
    double m_real = 0;  // the virtual clock: the time the script's events come at
    GameClock m_game{[this] { return m_real; }};
    std::size_t m_nextEvent = 0;
    std::set<std::size_t> m_usedAnswers;  // timed answers a box has taken before their time came
    std::mt19937 m_random;
    std::optional<std::map<std::string, double>> m_picturesWantedSince;  // the time each was first named
    std::vector<std::string> m_shownWithPicturesNotAhead;
    bool m_failed = false;
    bool m_writeFailed = false;
    int m_writeError = 0;
};

} // namespace rt
