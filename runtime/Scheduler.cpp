// SPDX-License-Identifier: GPL-3.0-or-later
// The timer rules: resolution, rhythm after a late tick, no re-entry of a running tick.
#include "runtime/Scheduler.h"

#include "runtime/Runtime.h"

#include <algorithm>
#include <tuple>

namespace rt {

namespace {

// An interval shorter than kTimerResolutionMs is scheduled at that resolution.
double effectiveInterval(const Timer& timer) { return std::max(static_cast<double>(timer.interval), kTimerResolutionMs); }

} // namespace

std::shared_ptr<Scheduler::Entry> Scheduler::add(Timer& timer)
{
    // Entries whose timers are gone are dropped before each add. Ranks only grow, so a later timer
    // loses ties to every earlier one.
    std::erase_if(m_entries, [](const std::weak_ptr<Entry>& e) { return e.expired(); });
    auto entry = std::make_shared<Entry>(timer);
    entry->tieRank = m_nextTieRank++;
    m_entries.push_back(entry);
    return entry;
}

void Scheduler::rankTies(const std::vector<Entry*>& firstToLast)
{
    std::vector<unsigned long> ranks;
    ranks.reserve(firstToLast.size());
    for (const Entry* entry : firstToLast)
        ranks.push_back(entry->tieRank);
    // The listed entries share out their own ranks, sorted. For example, C, A, B listed with ranks
    // 5, 7, 2 become 2, 5, 7.
    std::sort(ranks.begin(), ranks.end());
    for (std::size_t i = 0; i < firstToLast.size(); ++i)
        firstToLast[i]->tieRank = ranks[i];
}

void Scheduler::start(Entry& entry)
{
    // Bumping starts lets a tick in progress see that its timer was restarted.
    ++entry.starts;
    entry.dueMs = m_clock() + effectiveInterval(entry.timer);
}

bool Scheduler::mayTick(const Entry& entry) const
{
    // A timer whose tick is on the stack is skipped, so its handler is never re-entered.
    return entry.enabled && !entry.ticking && entry.timer.interval > 0 && entry.timer.scene().loaded();
}

double Scheduler::nextDue() const
{
    double due = kNever;
    for (const auto& weak : m_entries)
        if (const auto entry = weak.lock(); entry && mayTick(*entry))
            due = std::min(due, entry->dueMs);
    return due;
}

void Scheduler::runDue()
{
    const double now = m_clock();
    std::vector<std::weak_ptr<Entry>> ticked;
    const auto alreadyTicked = [&](const std::shared_ptr<Entry>& entry) {
        return std::any_of(ticked.begin(), ticked.end(), [&](const auto& t) { return t.lock() == entry; });
    };
    // The clock is read once. Each round rescans a copy of the list, since a handler may add, stop
    // or restart timers. It takes the earliest due entry, with the lower tie rank first, and never
    // one already ticked in this pass.
    for (;;) {
        std::shared_ptr<Entry> next;
        for (const auto& weak : std::vector(m_entries)) {
            const auto entry = weak.lock();
            if (!entry || !mayTick(*entry) || entry->dueMs > now || alreadyTicked(entry))
                continue;
            if (!next || std::tie(entry->dueMs, entry->tieRank) < std::tie(next->dueMs, next->tieRank))
                next = entry;
        }
        if (!next)
            return;
        ticked.push_back(next);
        tick(*next);
    }
}

void Scheduler::tick(Entry& entry)
{
    // Holding the scene keeps an unload inside onTick from destroying it. The guard, declared
    // after it, clears ticking first, even when onTick throws.
    const auto keepAlive = entry.timer.scene().shared_from_this();
    struct Ticking {
        Entry& e;
        ~Ticking() { e.ticking = false; }
    } ticking{entry};
    entry.ticking = true;
    const unsigned starts = entry.starts;
    const double due = entry.dueMs;
    if (m_watcher)
        m_watcher(entry.timer, due);
    if (entry.timer.onTick)
        entry.timer.onTick();
    if (entry.starts != starts)
        return;  // switched off and on again during the tick: it counts from that start
    // The rhythm is kept unless the tick ran past its next slot. With interval 100 and due 1000,
    // ending at 1050 gives 1100, while ending at 1250 gives 1350.
    const double interval = effectiveInterval(entry.timer);
    const double end = m_clock();
    double next = due + interval;
    if (next <= end)
        next = end + interval;
    entry.dueMs = next;
}

} // namespace rt
