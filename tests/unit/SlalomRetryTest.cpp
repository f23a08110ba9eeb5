// The slalom lost and started over a thousand times in one run: every attempt plays exactly as
// the first, and neither the stack nor the heap grows with the attempts, since each hand-over
// returns to the runtime's one central loop.
#include "Harness.h"

#include "lang/Lingue.h"
#include "scenes/MezzoStadio.h"
#include "shell/Inizio.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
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
    std::vector<std::vector<std::string>> attempts;  // the first's and the last's lines, times relative
    std::vector<std::uintptr_t> depths;               // stack address at each load of the slalom
    std::vector<std::size_t> heap;                    // heap in use at each load of the slalom
    depths.reserve(kAttempts + 1);
    heap.reserve(kAttempts + 1);
    long shownAt = 0;
    LineSink sink;
    sink.onLine = [&](const std::string& line) {
        const auto space = line.find(' ');
        const long at = std::stol(line.substr(0, space));
        const std::string what = line.substr(space + 1);
        if (what == "load MezzoStadio") {
            depths.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
            heap.push_back(mallinfo2().uordblks);
            shownAt = at;
            if (depths.size() == 1 || depths.size() == kAttempts)
                attempts.emplace_back();
        }
        if (depths.size() == 1 || depths.size() == kAttempts)
            attempts.back().push_back(std::to_string(at - shownAt) + " " + what);
    };
    std::ostream trace(&sink);

    std::istringstream script(thousandLosses());
    FakeLengths lengths;
    HeadlessBackend backend(parseScript(script), trace, lengths, "/game");
    Runtime runtime(backend);
    backend.attach(runtime);
    const int code = runtime.run([&] {
        // As the story leaves the game before the slalom: the catalogue, a language, the backdrop.
        runtime.module<Lingue>().LoadMessages();
        runtime.module<Lingue>().SelectedLanguage = "English";
        runtime.scene<Inizio>().show();
        runtime.scene<MezzoStadio>().showModal();
    });

    EXPECT_EQ(code, 0);
    ASSERT_EQ(depths.size(), std::size_t(kAttempts + 1));
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts.front(), attempts.back());
    EXPECT_NE(std::find(attempts.front().begin(), attempts.front().end(),
                        "9100 dialog title=\"Tobi Lanzetti\" text=\"I lost, I have to restart!\" buttons=\"VbOk\" face=1 yes=\"\""),
              attempts.front().end());
    // The first attempt starts from the run's start step, every later one from the central loop.
    EXPECT_EQ(depths[1], depths[kAttempts - 1]);
    // The tenth attempt is past every first-time allocation; a leak of even ten bytes an
    // attempt would show as 10 kB by the thousandth.
    EXPECT_LE(heap[kAttempts - 1], heap[9] + 4096) << "heap at attempt 10: " << heap[9] << ", at 1000: " << heap[kAttempts - 1];
}

} // namespace
