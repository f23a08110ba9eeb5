// SPDX-License-Identifier: GPL-3.0-or-later
// The stack of nested waits.
#include "runtime/Waits.h"

#include <algorithm>

namespace rt {

Waits::Guard::Guard(Waits& waits, std::string label) : m_waits(waits)
{
    m_waits.m_labels.push_back(std::move(label));
    // Depth is read after the push, so the first wait makes deepest 1; nothing ever lowers it.
    m_waits.m_deepest = std::max(m_waits.m_deepest, m_waits.depth());
}

// Only the last label is popped, so guards must end in the reverse order they began, as scoped
// locals do.
Waits::Guard::~Guard() { m_waits.m_labels.pop_back(); }

std::string Waits::stack() const
{
    if (m_labels.empty())
        return "none";
    std::string joined;
    for (const std::string& label : m_labels)
        joined += (joined.empty() ? "" : ">") + label;
    return joined;
}

} // namespace rt
