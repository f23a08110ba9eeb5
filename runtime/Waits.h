// SPDX-License-Identifier: GPL-3.0-or-later
// Every nested wait of the game, by label. A handler that waits (a modal show, a script waiting
// for a walk, a waiting sound cue, the platform message box, a menu) holds a guard for as long as
// it waits, so the stack of waits can be read at any moment ("ShowDialog>WaitWalkEnd") and a
// flood of input can be shown to leave it flat.
#pragma once

#include <string>
#include <vector>

namespace rt {

class Waits {
public:
    // Counts one wait from its start to its end, however it ends (a quit or a hand-over unwinds it).
    class Guard {
    public:
        Guard(Waits& waits, std::string label);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Waits& m_waits;
    };

    // The labels of the waits nested now, outermost first, joined by '>'; "none" when there is none.
    std::string stack() const;
    int depth() const { return int(m_labels.size()); }
    // The most waits ever nested at once.
    int deepest() const { return m_deepest; }

private:
    std::vector<std::string> m_labels;
    int m_deepest = 0;
};

} // namespace rt
