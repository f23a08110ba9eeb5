// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown's steps: the box, then each stage in turn, then the start.
#include "scenes/Countdown.h"

#include <algorithm>
#include <utility>

using namespace rt;

namespace {
const std::vector<Countdown::Stage> kFigures = {{"3", "3"}, {"2", "2"}, {"1", "1"}, {"G", "Go!"}};
} // namespace

Countdown::Countdown(rt::Label& caption, std::string openingTag, std::vector<Stage> lead)
    : m_caption(caption), m_openingTag(std::move(openingTag)), m_stages(std::move(lead))
{
    m_stages.insert(m_stages.end(), kFigures.begin(), kFigures.end());
}

void Countdown::setUpCaption()
{
    m_caption.tag = m_openingTag;
    m_caption.foreColor = rt::kBlack;
    m_caption.font = {"Comic Sans MS", 48, true};
    m_caption.alignment = rt::Alignment::Center;
}

void Countdown::tick()
{
    // Where the countdown stands before this tick's work, which may wait for the player.
    const std::string state = m_caption.tag;
    auto next = m_stages.begin();
    if (state == m_openingTag) {
        if (opening)
            opening();
    } else {
        const auto current = std::find_if(m_stages.begin(), m_stages.end(), [&](const Stage& s) { return s.tag == state; });
        if (current == m_stages.end())
            return;
        if (current + 1 == m_stages.end()) {
            if (go)
                go();
            return;
        }
        next = current + 1;
    }
    m_caption.caption = next->caption;
    m_caption.tag = next->tag;
    if (announce)
        announce(next->caption);
}
