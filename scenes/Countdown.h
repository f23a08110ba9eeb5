// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown before a timed run, as the slalom and the penalty have it: a box to read on the
// first tick, then a word or figure a tick on a big caption ("Ready?", 3, 2, 1, "Go!"), and on
// the tick after "Go!" the run starts. The caption's Tag holds where the countdown stands.
#pragma once

#include "runtime/Controls.h"

#include <functional>
#include <string>
#include <vector>

class Countdown {
public:
    // What a tick shows on the caption, and the Tag that marks it.
    struct Stage {
        std::string tag;
        std::string caption;
    };

    // `openingTag` marks the countdown before its first tick; `lead` comes between the box and
    // the figures.
    Countdown(rt::Label& caption, std::string openingTag, std::vector<Stage> lead = {});

    // Gives the caption the countdown's big black centred letters and puts its Tag at the
    // opening; the scene does so once its controls are made.
    void setUpCaption();

    // The first tick's work: the box to read.
    std::function<void()> opening;
    // The tick after "Go!": the run starts.
    std::function<void()> go;
    // Each caption as it shows ("Ready?", 3, 2, 1, "Go!"), to be read aloud.
    std::function<void(const std::string&)> announce;

    // One step, called by the scene's countdown timer once a second.
    void tick();

private:
    rt::Label& m_caption;
    std::string m_openingTag;
    std::vector<Stage> m_stages;  // after the opening: the lead, the figures, "Go!"
};
