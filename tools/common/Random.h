// SPDX-License-Identifier: GPL-3.0-or-later
// A small seeded generator (SplitMix64) so that every asset comes out the same on every run
// and every machine: the standard distributions are not portable, this is.
#pragma once

#include <cstdint>

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * unit() - 1.0; }

private:
    std::uint64_t m_state;
};
