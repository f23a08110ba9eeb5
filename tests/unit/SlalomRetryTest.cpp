// The slalom lost and started over a thousand times in one run: every attempt plays exactly as
// the first, and neither the stack nor the heap grows with the attempts, since each hand-over
// returns to the runtime's one central loop.
#include "AttemptRecorder.h"
#include "Harness.h"
#include "LineSink.h"

#include "lang/Lingue.h"
#include "scenes/MezzoStadio.h"
#include "shell/Inizio.h"

#include <gtest/gtest.h>


#include <sstream>

namespace {

constexpr int kAttempts = 1000;
// One attempt left alone: the rules box opens a second after the show and is closed at once;
// the countdown runs; Tobi loses at cone 2 and the lost box is closed a moment later.
constexpr int kAttemptMs = 9200;

std::string thousandLosses()
{
    std::ostringstream s;
    for (int i = 0; i < kAttempts; ++i) {
        const int shown = i * kAttemptMs;
        s << "at " << shown + 1100 << " press Continua\n";
        s << "at " << shown + 9200 << " press Continua\n";
    }
    s << "end " << kAttempts * kAttemptMs + 1 << "\n";
    return s.str();
}

TEST(Slalom, AThousandLossesPlayAlikeAndKeepStackAndHeapFlat)
{
    AttemptRecorder record("load MezzoStadio", kAttempts);
    LineSink sink;
    sink.onLine = [&](const std::string& line) { record.onLine(line); };
    std::ostream trace(&sink);

    std::istringstream script(thousandLosses());
    FakeLengths lengths;
    HeadlessBackend backend(parseScript(script), trace, lengths, "/game");
    Runtime runtime(backend);
    Transitions::install(runtime, gameStory(runtime));
    const int code = runtime.run([&] {
        // As the story leaves the game before the slalom: the catalogue, a language, the backdrop.
        runtime.module<Lingue>().LoadMessages();
        runtime.module<Lingue>().SelectedLanguage = "English";
        runtime.scene<Inizio>().show();
        runtime.scene<MezzoStadio>().showModal();
    });

    EXPECT_EQ(code, 0);
    ASSERT_EQ(record.depths.size(), std::size_t(kAttempts + 1));
    ASSERT_EQ(record.attempts.size(), 2u);
    EXPECT_EQ(record.attempts.front(), record.attempts.back());
    EXPECT_NE(std::find(record.attempts.front().begin(), record.attempts.front().end(),
                        "9100 dialog title=\"Tobi Lanzetti\" text=\"I lost, I have to restart!\" buttons=\"VbOk\" face=1 yes=\"\""),
              record.attempts.front().end());
    // The first attempt starts from the run's start step, every later one from the central loop.
    EXPECT_EQ(record.depths[1], record.depths[kAttempts - 1]);
    // The tenth attempt is past every first-time allocation; a leak of even ten bytes an
    // attempt would show as 10 kB by the thousandth.
    EXPECT_LE(record.heap[kAttempts - 1], record.heap[9] + 4096) << "heap at attempt 10: " << record.heap[9] << ", at 1000: " << record.heap[kAttempts - 1];
}

} // namespace
