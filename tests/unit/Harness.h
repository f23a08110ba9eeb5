// SPDX-License-Identifier: GPL-3.0-or-later
// A headless run for tests: a script, a trace to read back, and sound lengths by file name.
#pragma once

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "runtime/headless/HeadlessBackend.h"
#include "LineSink.h"
#include "runtime/Audio.h"
#include "scenes/But.h"
#include "lang/Inizio.h"
#include "story/GameScenes.h"
#include "story/GameStory.h"

#include <functional>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>

class FakeLengths final : public Audio {
public:
    std::map<std::string, double> lengths;  // by file name without folder

    void playEffect(const std::string&, bool) override {}
    void setMusic(const std::string&) override {}
    void setMusicEnabled(bool) override {}
    void setMuted(bool) override {}
    double effectLengthMs(const std::string& path) override
    {
        const auto slash = path.find_last_of('/');
        auto found = lengths.find(slash == std::string::npos ? path : path.substr(slash + 1));
        return found == lengths.end() ? 0 : found->second;
    }
};

struct Harness {
    explicit Harness(const std::string& scriptText, std::map<std::string, double> soundLengths = {})
        : lengthsSource(std::move(soundLengths)), backend(makeScript(scriptText), trace, fake(), "/game"), runtime(backend)
    {
        Transitions::install(runtime, gameStory(runtime));
        runtime.scenes().addSceneNames(gameSceneNames());
    }

    template <class F> int run(F start) { return runtime.run(start); }
    std::string text() const { return trace.str(); }
    // Trace lines that start with `word` after the time, as "T rest".
    std::vector<std::string> lines(const std::string& word) const
    {
        std::vector<std::string> out;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);) {
            const auto space = line.find(' ');
            if (line.compare(space + 1, word.size(), word) == 0)
                out.push_back(line);
        }
        return out;
    }

    std::map<std::string, double> lengthsSource;
    FakeLengths lengths;
    std::ostringstream trace;
    rt::HeadlessBackend backend;
    rt::Runtime runtime;

private:
    static rt::Script makeScript(const std::string& text)
    {
        std::istringstream in(text);
        return rt::parseScript(in);
    }
    Audio& fake()
    {
        lengths.lengths = lengthsSource;
        return lengths;
    }
};

// As the story reaches a late scene: the catalogue, a language, the backdrop, then the scene.
template <class Scene> void startAt(rt::Runtime& runtime)
{
    runtime.module<Lingue>().LoadMessages();
    runtime.module<Lingue>().SelectedLanguage = "English";
    runtime.scene<Inizio>().show();
    runtime.scene<Scene>().showModal();
}
inline void startAtThePenalty(rt::Runtime& runtime) { startAt<But>(runtime); }

// One penalty attempt from the show at `shown`: the "Press D" box closed at once (the countdown
// then ends 5 s after the show), `taps` releases of D every `gapMs`, and at full power a release
// of Shift that shoots. Below full power the clock shoots, 17 s after the show.
inline std::string penaltyAttempt(int shown, int taps, int gapMs)
{
    std::ostringstream s;
    s << "at " << shown + 1100 << " press Continua\n";
    for (int i = 0; i < taps; ++i)
        s << "at " << shown + 5100 + i * gapMs << " key 68\n";
    if (taps == 100)
        s << "at " << shown + 5100 + taps * gapMs << " key 16\n";
    return s.str();
}
