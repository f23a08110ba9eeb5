// SPDX-License-Identifier: GPL-3.0-or-later
// Building blocks shared by the effect and tune synthesisers: band-limited oscillators,
// a state-variable filter that may change its cutoff every sample, and piecewise-linear curves.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace dsp {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooths the jump of a naive saw or square wave at phase t (0..1) with step dt (PolyBLEP).
inline double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

bool parseWave(const std::string& name, Wave& wave);

// One oscillator; advance() returns the next sample in -1..1 for frequency hz.
class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, double duty = 0.5, double phase = 0.0)
        : m_wave(wave), m_duty(duty), m_phase(phase) {}

    double advance(double hz, double rate);

private:
    Wave m_wave;
    double m_duty;
    double m_phase;
    double m_triangle = 0.0;    // leaky integrator state for the triangle
};

// Topology-preserving state-variable filter (low, band and high pass from one state).
class Filter {
public:
    enum class Kind { None, Lowpass, Highpass, Bandpass };

    Filter() = default;
    Filter(Kind kind, double q) : m_kind(kind), m_k(1.0 / (q > 0.05 ? q : 0.05)) {}

    double process(double in, double cutoff, double rate);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind = Kind::None;
    double m_k = 1.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};

bool parseFilterKind(const std::string& name, Filter::Kind& kind);

// A value that moves linearly between (time, value) points and holds beyond the ends.
class Curve {
public:
    Curve() = default;
    explicit Curve(double constant) : m_points{{0.0, constant}} {}

    // "0.5" or "0:0,0.01:1,0.3:0" (times in seconds, rising). Returns false on bad text.
    static bool parse(const std::string& text, Curve& curve);

    double at(double t) const;
    double lastTime() const { return m_points.empty() ? 0.0 : m_points.back().first; }

private:
    std::vector<std::pair<double, double>> m_points;
};

// Frequency of a note name such as "C4", "F#5" or "Bb2" (A4 = 440 Hz); 0 when not a note.
double noteFrequency(const std::string& name);

} // namespace dsp
