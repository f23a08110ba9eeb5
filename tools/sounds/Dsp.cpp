// SPDX-License-Identifier: GPL-3.0-or-later
// Oscillators, filter, curves and note names for the synthesisers.
#include "Dsp.h"

#include <algorithm>
#include <charconv>

namespace dsp {

// Maps a wave name onto Wave. On an unknown name it returns false and leaves wave as it was, so
// the caller's earlier value stays.
bool parseWave(const std::string& name, Wave& wave)
{
    if (name == "sine") wave = Wave::Sine;
    else if (name == "triangle") wave = Wave::Triangle;
    else if (name == "saw") wave = Wave::Saw;
    else if (name == "square") wave = Wave::Square;
    else if (name == "pulse") wave = Wave::Pulse;
    else return false;
    return true;
}

// Produces one sample at the current phase and only then steps the phase by hz/rate, so the first
// call returns the value at the starting phase.
double Oscillator::advance(double hz, double rate)
{
    // Clamping the step below half a cycle keeps the two PolyBLEP regions (phase < dt and phase >
    // 1 − dt) from overlapping. It also means one subtraction is always enough to wrap the phase.
    const double dt = std::min(hz / rate, 0.49);
    double value = 0.0;
    switch (m_wave) {
    case Wave::Sine:
        value = std::sin(kTwoPi * m_phase);
        break;
    case Wave::Saw:
        value = 2.0 * m_phase - 1.0 - polyBlep(m_phase, dt);
        break;
    case Wave::Square:
    case Wave::Pulse:
    case Wave::Triangle: {
        const double duty = m_wave == Wave::Pulse ? m_duty : 0.5;
        // shifted wraps to 0 exactly where the phase crosses duty. The second polyBlep therefore
        // smooths the falling edge, while the first smooths the rising edge at phase 0.
        double shifted = m_phase + (1.0 - duty);
        shifted -= std::floor(shifted);
        value = (m_phase < duty ? 1.0 : -1.0) + polyBlep(m_phase, dt) - polyBlep(shifted, dt);
        // Worked example: with duty 0.25 the raw train averages 0.25 − 0.75 = −0.5, so 1 − 2·0.25
        // = 0.5 is added.
        if (m_wave == Wave::Pulse)
            value += 1.0 - 2.0 * duty;  // centre the pulse train on zero
        // Scaling by 4·dt makes each half cycle of ±1 add up to ±2 (0.5/dt samples × 4·dt), so the
        // integrated wave swings about −1..1.
        if (m_wave == Wave::Triangle) {
            // Integrate the band-limited square; the leak keeps it centred.
            m_triangle = 0.999 * m_triangle + 4.0 * dt * value;
            value = m_triangle;
        }
        break;
    }
    }
    m_phase += dt;
    if (m_phase >= 1.0)
        m_phase -= 1.0;
    return value;
}

double Filter::process(double in, double cutoff, double rate)
{
    if (m_kind == Kind::None)
        return in;
    // The upper clamp keeps tan() finite below half the rate; at 44100 Hz the highest cutoff used
    // is 19845 Hz. The 10 Hz floor keeps g above zero.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    const double g = std::tan(std::numbers::pi * cutoff / rate);
    // a1..a3 are the trapezoidal integrator gains. v1 is the band-pass output and v2 the low-pass
    // output, and m_ic1/m_ic2 carry each integrator's state into the next call, which is why the
    // cutoff may change on every sample.
    const double a1 = 1.0 / (1.0 + g * (g + m_k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = in - m_ic2;
    const double v1 = a1 * m_ic1 + a2 * v3;
    const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    switch (m_kind) {
    case Kind::Lowpass: return v2;
    case Kind::Bandpass: return v1 * m_k;   // unity gain at the centre
    // High pass is the input minus the damped band and the low pass, all taken from the same
    // state.
    case Kind::Highpass: return in - m_k * v1 - v2;
    case Kind::None: break;
    }
    return in;
}

bool parseFilterKind(const std::string& name, Filter::Kind& kind)
{
    if (name == "lowpass") kind = Filter::Kind::Lowpass;
    else if (name == "highpass") kind = Filter::Kind::Highpass;
    else if (name == "bandpass") kind = Filter::Kind::Bandpass;
    else if (name == "none") kind = Filter::Kind::None;
    else return false;
    return true;
}

// from_chars must consume the whole text: trailing characters, empty text, overflow and infinite
// or NaN results all give false.
static bool toDouble(std::string_view text, double& value)
{
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// Text with no ':' is a single constant. Otherwise each comma-separated "t:v" item must parse, and
// times may not fall; equal times are accepted and make a step. On failure the curve may hold the
// points read so far.
bool Curve::parse(const std::string& text, Curve& curve)
{
    curve.m_points.clear();
    if (text.find(':') == std::string::npos) {
        double value = 0;
        if (!toDouble(text, value))
            return false;
        curve.m_points.emplace_back(0.0, value);
        return true;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto colon = item.find(':');
        double t = 0, v = 0;
        if (colon == std::string_view::npos || !toDouble(item.substr(0, colon), t)
            || !toDouble(item.substr(colon + 1), v))
            return false;
        if (!curve.m_points.empty() && t < curve.m_points.back().first)
            return false;
        curve.m_points.emplace_back(t, v);
    }
    return !curve.m_points.empty();
}

// Example with "0:0,0.01:1,0.3:0": at(0.005) interpolates to 0.5, and at(1) holds the last value,
// 0. Where two points share a time, the later value is returned.
double Curve::at(double t) const
{
    if (m_points.empty())
        return 0.0;
    if (t <= m_points.front().first)
        return m_points.front().second;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const auto& [t1, v1] = m_points[i];
        if (t <= t1) {
            const auto& [t0, v0] = m_points[i - 1];
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    }
    return m_points.back().second;
}

// Example: "A4" gives semitone 9 and midi 12·5 + 9 = 69, so 440 Hz; "C4" gives midi 60, about
// 261.63 Hz. A flat on C steps below that octave's C, so "Cb4" equals B3.
double noteFrequency(const std::string& name)
{
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return 0.0;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    int octave = 0;
    const auto [ptr, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    // i == size rejects a name that has an accidental but no octave, such as "C#".
    if (ec != std::errc() || ptr != name.data() + name.size() || i == name.size() || octave < 0 || octave > 9)
        return 0.0;
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace dsp
