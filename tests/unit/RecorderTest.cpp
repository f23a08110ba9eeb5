// SPDX-License-Identifier: GPL-3.0-or-later
// A recording cut at any moment, as a kill cuts it, replays to exactly the trace the session had
// written by then: a session is recorded while both files are copied after every write to either,
// and each copy of the recording is replayed against the copy of the trace taken with it.
#include "Harness.h"

#include "runtime/OutputFile.h"
#include "runtime/ScriptRecorder.h"
#include "shell/Musique.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unistd.h>

using namespace rt;

namespace {

// The house's box, the quit question answered No after 250 ms, a stall of the thread on the road
// (its clock jumps 300 ms), the road's question and the police, whose siren holds 40 ms instead
// of its file's length (the device was silent), then the police's box answered.
constexpr const char* kSession = "at 3100 choose English\n"
                                 "at 3500 press Ok\n"
                                 "at 3600 key 13\n"
                                 "at 3650 key 27\n"
                                 "at 3900 answer no\n"
                                 "at 4000 click 1000 3900\n"
                                 "at 4500 wake 4800\n"
                                 "at 6000 click 600 3700\n"
                                 "at 7300 press N2\n"
                                 "at 7400 press Continua\n"
                                 "at 7500 press N1\n"
                                 "hold 40\n"
                                 "at 9000 press Continua\n"
                                 "cut 9500\n";

const std::map<std::string, double> kLengths = {{"Police", 1500}, {"Passo", 120}};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The trace's lines without the closing `end`, which only a replay prints.
std::string withoutEnd(const std::string& trace)
{
    std::istringstream in(trace);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(" end") != line.find(' ') || line.size() != line.find(' ') + 4)
            kept += line + "\n";
    return kept;
}

// Passes everything on to the recorder, and lets the test copy the files wherever the game's
// thread can be found by a kill: waiting for input or a timer (before the pass it comes back
// to, or the jump it comes back with), held by a waiting cue, or in a platform box. Between those
// the thread only runs, for microseconds, from one to the next.
class CopyWhereTheGameWaits final : public SessionObserver {
public:
    CopyWhereTheGameWaits(ScriptRecorder& recorder, std::function<void()> copy) : m_recorder(recorder), m_copy(std::move(copy)) {}
    void inputTaken(const InputEvent& input) override { m_recorder.inputTaken(input); }
    void boxOpened() override { m_recorder.boxOpened(), m_copy(); }
    void boxAnswered(int reply) override { m_recorder.boxAnswered(reply); }
    void randomDrawn(double value) override { m_recorder.randomDrawn(value); }
    void passed(double nowMs) override { m_copy(), m_recorder.passed(nowMs); }
    void heldUntil(double nowMs) override { m_recorder.heldUntil(nowMs); }
    void clockJumped(double fromMs, double toMs) override { m_copy(), m_recorder.clockJumped(fromMs, toMs); }
    void cueHolds(double lengthMs) override { m_recorder.cueHolds(lengthMs), m_copy(); }

private:
    ScriptRecorder& m_recorder;
    std::function<void()> m_copy;
};

struct Replayed {
    std::string trace;
    int status;
};

Replayed replay(const std::string& script)
{
    Harness h(script, kLengths);
    const int status = h.run([&h] { h.runtime.scene<Musique>(); });
    return {h.text(), h.backend.failed() ? 1 : status};
}

TEST(Recorder, AKillWhereverTheGameWaitsReplaysTheTraceWrittenByThen)
{
    const std::string path = testing::TempDir() + "/cut-" + std::to_string(::getpid()) + ".replay";
    std::set<std::pair<std::string, std::string>> cuts;  // the trace so far and the recording
    std::string trace;
    OutputFile file;
    ASSERT_EQ(file.open(path), "");
    {
        std::ostringstream out;
        std::istringstream in(kSession);
        FakeLengths lengths;
        lengths.lengths = kLengths;
        HeadlessBackend backend(parseScript(in), out, lengths, "/game");
        Runtime runtime(backend);
        Transitions::install(runtime, gameStory(runtime));
        runtime.scenes().addSceneNames(gameSceneNames());
        ScriptRecorder recorder(runtime, file, "a test");
        CopyWhereTheGameWaits copies(recorder, [&] { cuts.emplace(out.str(), readAll(path)); });
        runtime.setObserver(&copies);
        ASSERT_EQ(runtime.run([&runtime] { runtime.scene<Musique>(); }), 0);
        runtime.setObserver(nullptr);
        trace = out.str();
    }
    const std::string recording = readAll(path);
    std::remove(path.c_str());

    // The fixture reaches what it is for: the box, the jump, the cue held as recorded.
    ASSERT_NE(trace.find("3900 msgbox flags=36"), std::string::npos) << trace;
    ASSERT_NE(trace.find("4800 sound Passo"), std::string::npos) << trace;
    ASSERT_NE(trace.find("sound Police wait"), std::string::npos) << trace;
    for (const char* line : {"\nat 3650 down 27\n", "\nat 3900 answer no\n", "\nat 4500 wake 4800\n", "\nhold 40\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;

    int withBoxOpen = 0;
    int inACue = 0;
    for (const auto& [written, cut] : cuts) {
        withBoxOpen += cut.find("\nunanswered ") != std::string::npos;
        inACue += written.ends_with(" wait\n");
        const Replayed again = replay(cut);
        ASSERT_EQ(again.status, 0) << "the recording:\n" << cut << "replays as\n" << again.trace;
        ASSERT_EQ(withoutEnd(again.trace), written) << "the recording:\n" << cut;
    }
    EXPECT_GT(withBoxOpen, 0);
    EXPECT_GT(inACue, 0);
    EXPECT_GT(cuts.size(), 100u);
}

} // namespace
