// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' schedule: when each enabled timer is next due, whether its tick is on the stack,
// and how often it was started. Each timer owns its entry and the scheduler holds the entries
// weakly, so timers and the scheduler may go in any order at shutdown.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace rt {

class Timer;

class Scheduler {
public:
    struct Entry {
        explicit Entry(Timer& t) : timer(t) {}
        Timer& timer;
        bool enabled = false;
        bool ticking = false;    // a tick of this timer is on the stack
        double dueMs = 0;        // when the next tick is due, on the runtime's clock
        unsigned starts = 0;     // counts starts, so a tick can tell that it was restarted
        unsigned long tieRank = 0;  // of timers due together, the lower rank ticks first
    };

    explicit Scheduler(std::function<double()> clock) : m_clock(std::move(clock)) {}

    // A new timer ranks after every timer made before it when they fall due together.
    std::shared_ptr<Entry> add(Timer& timer);
    // Gives these entries their tie ranks again, in the order listed: the same ranks among
    // themselves, so their order against every other timer stays as it was.
    void rankTies(const std::vector<Entry*>& firstToLast);
    // A stopped timer switched on: its first tick is due one interval from now.
    void start(Entry& entry);
    // The earliest due time of a timer that may tick (kNever when none).
    double nextDue() const;
    // Ticks each due timer once, earliest first: a late timer ticks once, never once per missed
    // period. A ticking timer's scene is kept alive until its tick has ended.
    void runDue();
    // Called as each tick begins, with the time it was due (for a trace of the real clock).
    void watchTicks(std::function<void(const Timer&, double dueMs)> watcher) { m_watcher = std::move(watcher); }

private:
    bool mayTick(const Entry& entry) const;
    void tick(Entry& entry);

    std::function<double()> m_clock;
    std::vector<std::weak_ptr<Entry>> m_entries;
    unsigned long m_nextTieRank = 0;
    std::function<void(const Timer&, double)> m_watcher;
};

} // namespace rt
