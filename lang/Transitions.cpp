// SPDX-License-Identifier: GPL-3.0-or-later
// Transitions: the story installed in a runtime, kept as one of the runtime's modules.
#include "lang/Transitions.h"

#include "runtime/Runtime.h"

#include <stdexcept>
#include <utility>

using namespace rt;

namespace {

// Holds the installed story for as long as the runtime lives.
class InstalledStory {
public:
    explicit InstalledStory(Runtime&) {}
    std::unique_ptr<Transitions> story;
};

} // namespace

void Transitions::install(Runtime& runtime, std::unique_ptr<Transitions> story)
{
    runtime.module<InstalledStory>().story = std::move(story);
}

void Transitions::follow(Runtime& runtime, void (Transitions::*transition)())
{
    Transitions* story = runtime.module<InstalledStory>().story.get();
    if (!story)
        throw std::logic_error("no story is installed: a scene cannot hand over to the next one");
    (story->*transition)();
    // Only a broken story gets here; the leaving scene must not go on as if nothing happened.
    throw std::logic_error("a transition of the installed story returned");
}

void Transitions::tellPickerShown(Runtime& runtime)
{
    if (Transitions* story = runtime.module<InstalledStory>().story.get())
        story->pickerShown();
}
