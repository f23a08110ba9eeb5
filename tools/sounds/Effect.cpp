// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an effect parameter file (see Effect.h) into samples.
#include "Effect.h"

#include "Dsp.h"
#include "Random.h"
#include "SourceError.h"
#include "TextSource.h"
#include "Wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

using dsp::Curve;

// The key=value fields of one layer line; every key must be used, or it was a typo.
class Fields {
public:
    // Word 0 is the layer kind and is skipped. Every other word must have a non-empty key before
    // '=', though the value may be empty. A duplicate key fails at once rather than letting one
    // copy win.
    Fields(const std::vector<std::string>& words, const std::string& file, int line) : m_file(file), m_line(line)
    {
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0)
                fail("expected key=value, found '" + words[i] + "'");
            if (!m_values.emplace(words[i].substr(0, eq), words[i].substr(eq + 1)).second)
                fail("'" + words[i].substr(0, eq) + "' given twice");
        }
    }

    // Errors carry the layer's file and line, so a bad value is reported at the line it came from.
    [[noreturn]] void fail(const std::string& message) const { throw SourceError(m_file, m_line, message); }

    // has() does not mark the key as used; only the readers below do, and checkAllUsed relies on
    // that.
    bool has(const std::string& key) const { return m_values.count(key) != 0; }

    // Returns fallback when the key is absent. Otherwise it records the key as used and returns
    // the raw text.
    std::string text(const std::string& key, const std::string& fallback)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return fallback;
        m_used.push_back(key);
        return found->second;
    }

    // Parses with parseNumber, which reports a malformed value against this layer's line.
    double number(const std::string& key, double fallback)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return fallback;
        m_used.push_back(key);
        return parseNumber(found->second, m_file, m_line);
    }

    // Fails when the key is absent; otherwise it reads through number() so the key also counts as
    // used.
    double required(const std::string& key)
    {
        if (!has(key))
            fail("missing " + key + "=");
        return number(key, 0.0);
    }

    // An absent key becomes a constant curve that holds fallback at every time.
    Curve curve(const std::string& key, double fallback)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return Curve(fallback);
        m_used.push_back(key);
        Curve curve;
        if (!Curve::parse(found->second, curve))
            fail("'" + found->second + "' is not a curve (a number or t:v,t:v,... with rising times)");
        return curve;
    }

    // "rate:depth" pairs such as vibrato=5.5:0.01.
    std::pair<double, double> pair(const std::string& key)
    {
        // An absent key gives 0:0. The layers treat that as off, because they apply the effect
        // only when depth is above zero.
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return {0.0, 0.0};
        m_used.push_back(key);
        const auto colon = found->second.find(':');
        if (colon == std::string::npos)
            fail(key + "= takes rate:depth");
        return {parseNumber(found->second.substr(0, colon), m_file, m_line),
                parseNumber(found->second.substr(colon + 1), m_file, m_line)};
    }

    // Must run after every reader has taken its keys, both the common layer keys and the source's
    // own. Any key never read is reported as unknown.
    void checkAllUsed() const
    {
        for (const auto& [key, value] : m_values)
            if (std::find(m_used.begin(), m_used.end(), key) == m_used.end())
                fail("unknown key '" + key + "'");
    }

private:
    std::string m_file;
    int m_line;
    std::map<std::string, std::string> m_values;
    // Keys may appear here more than once; only whether a key is present matters.
    std::vector<std::string> m_used;
};

// Slowly wandering value in about -1..1: white noise through two one-pole smoothers.
class Drift {
public:
    // The coefficient puts each one-pole smoother's corner near hz, and two in a row give a
    // smoother path. next() must be called once per sample, because the coefficient is derived
    // from the sample rate.
    Drift(std::uint64_t seed, double hz, double rate) : m_random(seed), m_coefficient(1.0 - std::exp(-dsp::kTwoPi * hz / rate)) {}
    double next()
    {
        m_a += m_coefficient * (m_random.bipolar() - m_a);
        m_b += m_coefficient * (m_a - m_b);
        return m_b * 8.0;
    }

private:
    Random m_random;
    double m_coefficient;
    double m_a = 0.0;
    double m_b = 0.0;
};

// Three resonance centres in Hz, lowest first. Crowd uses them as band-pass centres weighted 1,
// 0.6 and 0.3.
struct Formants {
    std::array<double, 3> hz;
};

// Returns false for anything but a, e, i, o or u, leaving formants as it was.
bool vowelFormants(const std::string& vowel, Formants& formants)
{
    if (vowel == "a") formants = {{730, 1090, 2440}};
    else if (vowel == "e") formants = {{530, 1840, 2480}};
    else if (vowel == "i") formants = {{300, 2200, 3000}};
    else if (vowel == "o") formants = {{520, 840, 2410}};
    else if (vowel == "u") formants = {{320, 800, 2240}};
    else return false;
    return true;
}

// One layer's sound source, read from its fields once and rendered once per repetition.
class Source {
public:
    virtual ~Source() = default;
    // addLayer reads the first count values of the result. All randomness comes from seed, so
    // equal seeds give equal output.
    virtual std::vector<double> render(std::size_t count, int rate, std::uint64_t seed) const = 0;
};

class Tone : public Source {
public:
    // freq is checked with has() before curve(), so a missing pitch is an error rather than a
    // silent 0 Hz fallback.
    explicit Tone(Fields& f)
    {
        const std::string waveName = f.text("wave", "sine");
        if (!dsp::parseWave(waveName, m_wave))
            f.fail("unknown wave '" + waveName + "'");
        if (!f.has("freq"))
            f.fail("a tone needs freq=");
        m_freq = f.curve("freq", 0.0);
        m_duty = f.number("duty", 0.5);
        std::tie(m_vibRate, m_vibDepth) = f.pair("vibrato");
        std::tie(m_amRate, m_amDepth) = f.pair("am");
        m_alt = f.number("alt", 0.0);          // two-tone: alternate with this frequency
        m_period = f.number("period", 1.0);    // ... one full cycle of both tones
        m_glide = f.number("glide", 0.0);      // ... sliding this long between them
        m_jitter = f.number("jitter", 0.0);    // random wandering of the pitch, as a fraction
        m_jitterHz = f.number("jitterrate", 20.0);
        // Each half of a cycle holds one tone, so a slide longer than half the period could not
        // finish before the next change.
        if (m_period <= 0.0 || m_glide < 0.0 || m_glide > m_period / 2)
            f.fail("period must be positive and glide at most half of it");
    }

    std::vector<double> render(std::size_t count, int rate, std::uint64_t seed) const override
    {
        // A new oscillator and drift on every render means each repetition starts at phase 0, with
        // its own jitter sequence from its seed.
        dsp::Oscillator oscillator(m_wave, m_duty);
        Drift drift(seed, m_jitterHz, rate);
        std::vector<double> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            double hz = m_freq.at(t);
            if (m_alt > 0.0 && hz > 0.0)
                hz *= std::pow(m_alt / hz, altShare(t));
            if (m_vibDepth > 0.0)
                hz *= 1.0 + m_vibDepth * std::sin(dsp::kTwoPi * m_vibRate * t);
            if (m_jitter > 0.0)
                hz *= 1.0 + m_jitter * drift.next();
            // The 1 Hz floor keeps the oscillator stepping forward when a curve, vibrato or jitter
            // pushes the pitch to zero or below.
            double value = oscillator.advance(std::max(hz, 1.0), rate);
            // The AM gain is 1 at t = 0, dips to 1 − depth halfway through each AM cycle and
            // returns to 1. So depth 0.5 swings between 1 and 0.5.
            if (m_amDepth > 0.0)
                value *= 1.0 - m_amDepth * 0.5 * (1.0 - std::cos(dsp::kTwoPi * m_amRate * t));
            out[i] = value;
        }
        return out;
    }

private:
    // How far the pitch has moved to the alternate tone: 0 in the first half of each cycle,
    // 1 in the second, sliding over `glide` seconds at each change (but not into the start).
    double altShare(double t) const
    {
        // Example with period 1 and glide 0.1: t = 0.55 gives 0.5 (halfway up) and t = 1.05 gives
        // 0.5 (halfway back). t = 0.05 gives 0, because the first cycle has no earlier tone to
        // slide back from.
        const double phase = std::fmod(t, m_period) / m_period;
        const double g = m_glide / m_period;
        if (phase < 0.5)
            return (g > 0.0 && phase < g && t >= m_period) ? 1.0 - phase / g : 0.0;
        return (g > 0.0 && phase < 0.5 + g) ? (phase - 0.5) / g : 1.0;
    }

    dsp::Wave m_wave = dsp::Wave::Sine;
    Curve m_freq;
    double m_duty, m_vibRate, m_vibDepth, m_amRate, m_amDepth, m_alt, m_period, m_glide, m_jitter, m_jitterHz;
};

class Noise : public Source {
public:
    // Only colour and am are read here; any other unknown key is left for checkAllUsed to reject.
    explicit Noise(Fields& f) : m_colour(f.text("colour", "white"))
    {
        if (m_colour != "white" && m_colour != "pink" && m_colour != "brown")
            f.fail("noise colour is white, pink or brown, not '" + m_colour + "'");
        std::tie(m_amRate, m_amDepth) = f.pair("am");
    }

    std::vector<double> render(std::size_t count, int rate, std::uint64_t seed) const override
    {
        Random random(seed);
        std::vector<double> out(count);
        // The pink and brown filter states live for one render only, so each repetition starts
        // from rest.
        double b0 = 0, b1 = 0, b2 = 0, brown = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double white = random.bipolar();
            double value = white;
            if (m_colour == "pink") {
                // Paul Kellet's economy pink filter.
                b0 = 0.99765 * b0 + white * 0.0990460;
                b1 = 0.96300 * b1 + white * 0.2965164;
                b2 = 0.57000 * b2 + white * 1.0526913;
                value = (b0 + b1 + b2 + white * 0.1848) * 0.25;
            } else if (m_colour == "brown") {
                // Brown noise is a leaky running sum of white noise; the 0.995 leak keeps it from
                // drifting without bound.
                brown = 0.995 * brown + white * 0.1;
                value = brown * 2.0;
            }
            if (m_amDepth > 0.0)
                value *= 1.0 - m_amDepth * 0.5 * (1.0 - std::cos(dsp::kTwoPi * m_amRate * double(i) / rate));
            out[i] = value;
        }
        return out;
    }

private:
    std::string m_colour;
    double m_amRate = 0.0, m_amDepth = 0.0;
};

// Random short bursts: applause, crackle, the crunch of grass.
class Clicks : public Source {
public:
    explicit Clicks(Fields& f)
        : m_density(f.curve("density", 100.0))    // clicks per second
        , m_click(f.number("click", 0.004))       // how long one click rings
    {
        if (m_click <= 0.0)
            f.fail("click must be positive");
    }

    std::vector<double> render(std::size_t count, int rate, std::uint64_t seed) const override
    {
        Random random(seed);
        std::vector<double> out(count);
        // ring is the click's time constant in samples, at least one. At 44100 Hz, click = 0.004
        // gives 176.4.
        const double ring = std::max(m_click * rate, 1.0);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // Each sample starts a click with chance density/rate. Density 100 at 44100 Hz is
            // about 0.0023 per sample, which gives about 100 clicks each second on average.
            if (random.unit() >= m_density.at(t) / rate)
                continue;
            // One click: a burst of noise dying away, at a random strength and length.
            const double strength = random.range(0.25, 1.0);
            const double length = ring * random.range(0.6, 1.6);
            // A click runs for five time constants, leaving under 1 % of its start level, and is
            // cut at the buffer's end. Overlapping clicks add.
            const auto end = std::min(count, i + std::size_t(length * 5));
            for (std::size_t j = i; j < end; ++j)
                out[j] += strength * random.bipolar() * std::exp(-double(j - i) / length);
        }
        return out;
    }

private:
    Curve m_density;
    double m_click;
};

// Many voices singing one vowel: each a buzzing glottal pulse at its own pitch, the sum
// shaped by the three resonances of the mouth.
class Crowd : public Source {
public:
    // voices is read as a number and truncated to int, so voices=20.7 gives 20.
    explicit Crowd(Fields& f)
        : m_voices(int(f.number("voices", 20)))
        , m_low(f.number("low", 110.0))
        , m_high(f.number("high", 260.0))
        , m_bend(f.curve("bend", 1.0))            // pitch multiplier shared by all voices
        , m_spread(f.number("spread", 0.1))       // voices start and stop this much apart
        , m_breath(f.number("breath", 0.3))       // share of breath noise in the voice
        , m_wobble(f.number("wobble", 0.02))      // each voice's own pitch wandering
        , m_formantQ(f.number("formantq", 6.0))
    {
        const std::string vowel = f.text("vowel", "a");
        if (!vowelFormants(vowel, m_formants))
            f.fail("vowel is one of a e i o u, not '" + vowel + "'");
        if (m_voices < 1 || m_voices > 400)
            f.fail("voices must be between 1 and 400");
        if (m_low <= 0.0 || m_high < m_low)
            f.fail("low and high must be positive, low not above high");
    }

    std::vector<double> render(std::size_t count, int rate, std::uint64_t seed) const override
    {
        Random random(seed);
        std::vector<double> source(count);
        const double seconds = double(count) / rate;
        for (int v = 0; v < m_voices; ++v) {
            // Pitches are spread evenly on a log scale between low and high. With low 110, high
            // 260 and a draw of 0.5, f0 is about 169 Hz.
            const double f0 = m_low * std::pow(m_high / m_low, random.unit());
            // Start and stop each fall up to spread seconds in from the ends, so the voices do not
            // begin or end together.
            const double start = random.range(0.0, m_spread);
            const double stop = seconds - random.range(0.0, m_spread);
            const double strength = random.range(0.4, 1.0);
            const double vibRate = random.range(4.5, 6.5);
            const double vibDepth = random.range(0.004, 0.015);
            const double vibPhase = random.range(0.0, dsp::kTwoPi);
            // Each voice's saw starts at a random phase so the voices do not line up.
            dsp::Oscillator glottis(dsp::Wave::Saw, 0.5, random.unit());
            // The drift seed is drawn from the same stream, so every voice's parameters and drift
            // are fixed by the layer seed and the voice order.
            Drift drift(random.next(), 3.0, rate);
            const double fade = 0.04;
            for (std::size_t i = 0; i < count; ++i) {
                const double t = double(i) / rate;
                // gate is 0 before start and after stop and ramps to 1 over 40 ms at each end. The
                // oscillator and drift still advance while the gate is shut.
                const double gate = std::clamp(std::min(t - start, stop - t) / fade, 0.0, 1.0);
                const double hz = f0 * m_bend.at(t) * (1.0 + vibDepth * std::sin(dsp::kTwoPi * vibRate * t + vibPhase))
                                  * (1.0 + m_wobble * drift.next());
                const double pulse = glottis.advance(hz, rate);
                if (gate > 0.0)
                    source[i] += strength * gate * pulse;
            }
        }
        // Scaling by 1/sqrt(voices) keeps the level of unrelated voices roughly steady as their
        // number grows; 25 voices are scaled by 0.2.
        const double scale = 1.0 / std::sqrt(double(m_voices));
        for (double& s : source)
            s = s * scale * (1.0 - m_breath) + m_breath * random.bipolar();
        std::vector<double> out(count);
        const std::array<double, 3> weights = {1.0, 0.6, 0.3};
        // The three resonances run in parallel on the same source, each with a fresh filter, and
        // are summed with falling weights.
        for (std::size_t k = 0; k < 3; ++k) {
            dsp::Filter resonance(dsp::Filter::Kind::Bandpass, m_formantQ);
            for (std::size_t i = 0; i < count; ++i)
                out[i] += weights[k] * resonance.process(source[i], m_formants.hz[k], rate);
        }
        return out;
    }

private:
    int m_voices;
    double m_low, m_high;
    Curve m_bend;
    double m_spread, m_breath, m_wobble, m_formantQ;
    Formants m_formants;
};

// fail() throws, so an unknown kind never reaches the end of the function without a value.
std::unique_ptr<Source> readSource(const std::string& kind, Fields& f)
{
    if (kind == "tone") return std::make_unique<Tone>(f);
    if (kind == "noise") return std::make_unique<Noise>(f);
    if (kind == "clicks") return std::make_unique<Clicks>(f);
    if (kind == "crowd") return std::make_unique<Crowd>(f);
    f.fail("unknown layer kind '" + kind + "' (tone, noise, clicks, crowd)");
}

// Reads one layer line and mixes it, every repetition, into the sound.
void addLayer(const std::vector<std::string>& words, const std::string& file, int line, Sound& sound,
              std::uint64_t baseSeed)
{
    // The common keys are read first and the source's own keys later. Every key is therefore
    // marked as used by the time checkAllUsed runs.
    Fields f(words, file, line);
    const double at = f.number("at", 0.0);
    const double dur = f.required("dur");
    const double gain = f.number("gain", 1.0);
    const Curve amp = f.curve("amp", 1.0);
    const double decay = f.number("decay", 0.0);
    const int repeat = int(f.number("repeat", 1));
    const double every = f.number("every", dur);
    const double vary = f.number("vary", 0.0);        // random change of strength per repetition
    // Mixes the file's seed with the layer's own seed key, which defaults to the line number. Two
    // identical layers on different lines still sound different, and changing the file seed
    // changes every layer.
    const std::uint64_t seed = baseSeed * 1000003u + std::uint64_t(f.number("seed", line));
    dsp::Filter::Kind filterKind = dsp::Filter::Kind::None;
    const std::string filterName = f.text("filter", "none");
    if (!dsp::parseFilterKind(filterName, filterKind))
        f.fail("unknown filter '" + filterName + "'");
    const Curve cutoff = f.curve("cutoff", 1000.0);
    const double q = f.number("q", 0.707);
    const double highpass = f.number("hp", 0.0);
    // checkAllUsed runs after both the common readers and the source's constructor, so a key that
    // neither took is rejected.
    const std::unique_ptr<Source> source = readSource(words[0], f);
    f.checkAllUsed();
    // Ranges are checked only after all keys are known, so an unknown key is reported before a
    // range error.
    if (dur <= 0 || at < 0 || repeat < 1 || every <= 0)
        f.fail("dur and every must be positive, at not negative, repeat at least 1");

    const int rate = sound.rate;
    // Example: dur 0.1 at 44100 Hz gives 4410 samples for every repetition.
    const auto count = std::size_t(std::llround(dur * rate));
    // Strengths come from a stream kept apart from the render seeds, so changing vary does not
    // change how each repetition sounds.
    Random strengths(seed ^ 0x5bd1e995u);
    for (int r = 0; r < repeat; ++r) {
        // Example: at=0.2 with every=0.5 places repetition 2 at 1.2 s.
        const double start = at + every * r;
        const auto offset = std::size_t(std::llround(start * rate));
        // Every repetition must fit inside the buffer sized by length; nothing is cut off.
        if (offset + count > sound.samples.size())
            f.fail("layer ends at " + std::to_string(start + dur) + " s, after the sound's length");
        // Each repetition renders afresh from its own seed, so repeats never sound copied.
        const std::vector<double> samples = source->render(count, rate, seed + 7919u * std::uint64_t(r));
        // The filters are created fresh for each repetition, so one repetition's filter state
        // never carries into the next.
        dsp::Filter filter(filterKind, q);
        // hp=0 makes this a pass-through; otherwise it is a fixed high-pass at hp Hz.
        dsp::Filter rumble(highpass > 0 ? dsp::Filter::Kind::Highpass : dsp::Filter::Kind::None, 0.707);
        // Example: vary 0.2 gives each repetition between 0.8 and 1.0 times gain.
        const double strength = gain * (1.0 - vary * strengths.unit());
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            double value = filter.process(samples[i], cutoff.at(t), rate);
            value = rumble.process(value, highpass, rate);
            // The amp and cutoff curves are read with time measured from the repetition's own
            // start, so every repeat follows the same shape.
            double envelope = amp.at(t);
            if (decay > 0.0)
                envelope *= std::exp(-t / decay);
            sound.samples[offset + i] += strength * envelope * value;
        }
    }
}

} // namespace

// Lines are read in order. length sizes the buffer with the rate current at that moment, and
// layers are refused until a length has been read.
Sound renderEffect(const std::string& path)
{
    const TextSource source = TextSource::load(path);
    Sound sound;
    double length = 0.0;
    double peak = 0.9;
    // The seed in force when a layer line is read is the one that layer uses, so a seed line
    // affects only the layers after it.
    std::uint64_t seed = 1;
    for (const SourceLine& line : source.lines) {
        if (isCommentOrBlank(line.text))
            continue;
        const auto words = splitWords(line.text);
        const std::string& key = words[0];
        // A key matches only with exactly one value; "rate" with no value or with two falls
        // through to the "cannot read" error.
        if (key == "rate" && words.size() == 2) {
            sound.rate = parseInt(words[1], source.file, line.number);
            if (sound.rate != 22050 && sound.rate != 44100)
                throw SourceError(source.file, line.number, "rate is 22050 or 44100");
        } else if (key == "length" && words.size() == 2) {
            length = parseNumber(words[1], source.file, line.number);
            if (length <= 0.0 || length > 30.0)
                throw SourceError(source.file, line.number, "length must be between 0 and 30 seconds");
            // Example: length 0.45 at 44100 Hz gives 19845 zeroed samples.
            sound.samples.assign(std::size_t(std::llround(length * sound.rate)), 0.0);
        } else if (key == "peak" && words.size() == 2) {
            peak = parseNumber(words[1], source.file, line.number);
        } else if (key == "seed" && words.size() == 2) {
            seed = std::uint64_t(parseInt(words[1], source.file, line.number));
        } else if (key == "tone" || key == "noise" || key == "clicks" || key == "crowd") {
            // An empty buffer means no length has been read yet.
            if (sound.samples.empty())
                throw SourceError(source.file, line.number, "'rate' and 'length' must come before the layers");
            addLayer(words, source.file, line.number, sound, seed);
        } else {
            throw SourceError(source.file, line.number, "cannot read '" + line.text + "'");
        }
    }
    if (sound.samples.empty())
        throw SourceError(source.file, 0, "no 'length' given");

    // Remove any offset the layers left (a one-pole high-pass at 10 Hz), then level and fade.
    const double pole = 1.0 - dsp::kTwoPi * 10.0 / sound.rate;
    // y = x − previous x + pole·previous y passes changes and lets a steady offset die away. At
    // 44100 Hz the pole is about 0.99858.
    double previousIn = 0.0, previousOut = 0.0;
    for (double& s : sound.samples) {
        const double out = s - previousIn + pole * previousOut;
        previousIn = s;
        previousOut = out;
        s = out;
    }
    // peak is the file's value, or 0.9 when none was given.
    finishSound(sound.samples, sound.rate, peak, 0.001, 0.005);
    return sound;
}
