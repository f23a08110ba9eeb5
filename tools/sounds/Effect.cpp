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

namespace {

using dsp::Curve;

// The key=value fields of one layer line; every key must be used, or it was a typo.
class Fields {
public:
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

    [[noreturn]] void fail(const std::string& message) const { throw SourceError(m_file, m_line, message); }

    bool has(const std::string& key) const { return m_values.count(key) != 0; }

    std::string text(const std::string& key, const std::string& fallback)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return fallback;
        m_used.push_back(key);
        return found->second;
    }

    double number(const std::string& key, double fallback)
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return fallback;
        m_used.push_back(key);
        return parseNumber(found->second, m_file, m_line);
    }

    double required(const std::string& key)
    {
        if (!has(key))
            fail("missing " + key + "=");
        return number(key, 0.0);
    }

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
    std::vector<std::string> m_used;
};

// Slowly wandering value in about -1..1: white noise through two one-pole smoothers.
class Drift {
public:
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

struct Formants {
    std::array<double, 3> hz;
};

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

std::vector<double> renderTone(Fields& f, std::size_t count, int rate, std::uint64_t seed)
{
    dsp::Wave wave = dsp::Wave::Sine;
    const std::string waveName = f.text("wave", "sine");
    if (!dsp::parseWave(waveName, wave))
        f.fail("unknown wave '" + waveName + "'");
    const Curve freq = f.curve("freq", 0.0);
    const double duty = f.number("duty", 0.5);
    const auto [vibRate, vibDepth] = f.pair("vibrato");
    const auto [amRate, amDepth] = f.pair("am");
    const double alt = f.number("alt", 0.0);        // two-tone: alternate with this frequency
    const double period = f.number("period", 1.0);  // ... one full cycle of both tones
    const double glide = f.number("glide", 0.0);    // ... sliding this long between them
    const double jitter = f.number("jitter", 0.0);  // random wandering of the pitch, as a fraction
    const double jitterHz = f.number("jitterrate", 20.0);
    if (freq.at(0) <= 0 && !f.has("freq"))
        f.fail("a tone needs freq=");

    dsp::Oscillator oscillator(wave, duty);
    Drift drift(seed, jitterHz, rate);
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double hz = freq.at(t);
        if (alt > 0.0) {
            // Position within the cycle: the first half holds freq, the second alt.
            const double phase = std::fmod(t, period) / period;
            const double half = 0.5;
            const double g = glide / period;
            double mix = phase < half ? 0.0 : 1.0;
            if (g > 0.0) {
                if (phase < g) mix = 1.0 - phase / g;
                else if (phase >= half && phase < half + g) mix = (phase - half) / g;
            }
            if (t < period * half && phase < g)
                mix = 0.0;          // no slide into the very first tone
            hz = hz * std::pow(alt / hz, mix);
        }
        if (vibDepth > 0.0)
            hz *= 1.0 + vibDepth * std::sin(dsp::kTwoPi * vibRate * t);
        if (jitter > 0.0)
            hz *= 1.0 + jitter * drift.next();
        double value = oscillator.advance(std::max(hz, 1.0), rate);
        if (amDepth > 0.0)
            value *= 1.0 - amDepth * 0.5 * (1.0 - std::cos(dsp::kTwoPi * amRate * t));
        out[i] = value;
    }
    return out;
}

std::vector<double> renderNoise(Fields& f, std::size_t count, int rate, std::uint64_t seed)
{
    const std::string colour = f.text("colour", "white");
    if (colour != "white" && colour != "pink" && colour != "brown")
        f.fail("noise colour is white, pink or brown, not '" + colour + "'");
    const auto [amRate, amDepth] = f.pair("am");
    Random random(seed);
    std::vector<double> out(count);
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double white = random.bipolar();
        double value = white;
        if (colour == "pink") {
            // Paul Kellet's economy pink filter.
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            value = (b0 + b1 + b2 + white * 0.1848) * 0.25;
        } else if (colour == "brown") {
            brown = 0.995 * brown + white * 0.1;
            value = brown * 2.0;
        }
        if (amDepth > 0.0)
            value *= 1.0 - amDepth * 0.5 * (1.0 - std::cos(dsp::kTwoPi * amRate * double(i) / rate));
        out[i] = value;
    }
    return out;
}

std::vector<double> renderClicks(Fields& f, std::size_t count, int rate, std::uint64_t seed)
{
    const Curve density = f.curve("density", 100.0);    // clicks per second
    const double click = f.number("click", 0.004);      // how long one click rings
    Random random(seed);
    std::vector<double> out(count);
    const double ring = std::max(click * rate, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        if (random.unit() >= density.at(t) / rate)
            continue;
        // One click: a burst of noise dying away, at a random strength and length.
        const double strength = random.range(0.25, 1.0);
        const double length = ring * random.range(0.6, 1.6);
        const auto end = std::min(count, i + std::size_t(length * 5));
        for (std::size_t j = i; j < end; ++j)
            out[j] += strength * random.bipolar() * std::exp(-double(j - i) / length);
    }
    return out;
}

std::vector<double> renderCrowd(Fields& f, std::size_t count, int rate, std::uint64_t seed)
{
    const int voices = int(f.number("voices", 20));
    const double low = f.number("low", 110.0);
    const double high = f.number("high", 260.0);
    const Curve bend = f.curve("bend", 1.0);            // pitch multiplier shared by all voices
    const double spread = f.number("spread", 0.1);      // voices start and stop this much apart
    const double breath = f.number("breath", 0.3);      // share of breath noise in the voice
    const double wobble = f.number("wobble", 0.02);     // each voice's own pitch wandering
    const double formantQ = f.number("formantq", 6.0);
    const std::string vowel = f.text("vowel", "a");
    Formants formants;
    if (!vowelFormants(vowel, formants))
        f.fail("vowel is one of a e i o u, not '" + vowel + "'");
    if (voices < 1 || voices > 400)
        f.fail("voices must be between 1 and 400");

    Random random(seed);
    std::vector<double> source(count);
    const double seconds = double(count) / rate;
    for (int v = 0; v < voices; ++v) {
        const double f0 = low * std::pow(high / low, random.unit());
        const double start = random.range(0.0, spread);
        const double stop = seconds - random.range(0.0, spread);
        const double strength = random.range(0.4, 1.0);
        const double vibRate = random.range(4.5, 6.5);
        const double vibDepth = random.range(0.004, 0.015);
        const double vibPhase = random.range(0.0, dsp::kTwoPi);
        dsp::Oscillator glottis(dsp::Wave::Saw, 0.5, random.unit());
        Drift drift(random.next(), 3.0, rate);
        const double fade = 0.04;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            const double gate = std::clamp(std::min(t - start, stop - t) / fade, 0.0, 1.0);
            const double hz = f0 * bend.at(t) * (1.0 + vibDepth * std::sin(dsp::kTwoPi * vibRate * t + vibPhase))
                              * (1.0 + wobble * drift.next());
            const double pulse = glottis.advance(hz, rate);
            if (gate > 0.0)
                source[i] += strength * gate * pulse;
        }
    }
    // Breath, then the vowel: three resonances of the mouth over the summed voices.
    const double scale = 1.0 / std::sqrt(double(voices));
    for (double& s : source)
        s = s * scale * (1.0 - breath) + breath * random.bipolar();
    std::vector<double> out(count);
    const std::array<double, 3> weights = {1.0, 0.6, 0.3};
    for (std::size_t k = 0; k < 3; ++k) {
        dsp::Filter resonance(dsp::Filter::Kind::Bandpass, formantQ);
        for (std::size_t i = 0; i < count; ++i)
            out[i] += weights[k] * resonance.process(source[i], formants.hz[k], rate);
    }
    return out;
}

void addLayer(const std::vector<std::string>& words, const std::string& file, int line, Sound& sound,
              std::uint64_t baseSeed)
{
    Fields f(words, file, line);
    const std::string& kind = words[0];
    const double at = f.number("at", 0.0);
    const double dur = f.required("dur");
    const double gain = f.number("gain", 1.0);
    const Curve amp = f.curve("amp", 1.0);
    const double decay = f.number("decay", 0.0);
    const int repeat = int(f.number("repeat", 1));
    const double every = f.number("every", dur);
    const double vary = f.number("vary", 0.0);        // random change of strength per repetition
    const std::uint64_t seed = baseSeed * 1000003u + std::uint64_t(f.number("seed", line));
    dsp::Filter::Kind filterKind = dsp::Filter::Kind::None;
    const std::string filterName = f.text("filter", "none");
    if (!dsp::parseFilterKind(filterName, filterKind))
        f.fail("unknown filter '" + filterName + "'");
    const Curve cutoff = f.curve("cutoff", 1000.0);
    const double q = f.number("q", 0.707);
    const double highpass = f.number("hp", 0.0);
    if (dur <= 0 || at < 0 || repeat < 1 || every <= 0)
        f.fail("dur and every must be positive, at not negative, repeat at least 1");

    const int rate = sound.rate;
    const auto count = std::size_t(std::llround(dur * rate));
    Random strengths(seed ^ 0x5bd1e995u);
    for (int r = 0; r < repeat; ++r) {
        const std::uint64_t voiceSeed = seed + 7919u * std::uint64_t(r);
        std::vector<double> samples;
        // Each repetition renders afresh so random layers never sound copied.
        Fields local = f;
        if (kind == "tone") samples = renderTone(local, count, rate, voiceSeed);
        else if (kind == "noise") samples = renderNoise(local, count, rate, voiceSeed);
        else if (kind == "clicks") samples = renderClicks(local, count, rate, voiceSeed);
        else if (kind == "crowd") samples = renderCrowd(local, count, rate, voiceSeed);
        else f.fail("unknown layer kind '" + kind + "' (tone, noise, clicks, crowd)");
        if (r == repeat - 1) {
            f = local;
            f.checkAllUsed();
        }

        dsp::Filter filter(filterKind, q);
        dsp::Filter rumble(highpass > 0 ? dsp::Filter::Kind::Highpass : dsp::Filter::Kind::None, 0.707);
        const double strength = gain * (1.0 - vary * strengths.unit());
        const double start = at + every * r;
        const auto offset = std::size_t(std::llround(start * rate));
        if (offset + count > sound.samples.size())
            f.fail("layer ends at " + std::to_string(start + dur) + " s, after the sound's length");
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            double value = filter.process(samples[i], cutoff.at(t), rate);
            value = rumble.process(value, highpass, rate);
            double envelope = amp.at(t);
            if (decay > 0.0)
                envelope *= std::exp(-t / decay);
            sound.samples[offset + i] += strength * envelope * value;
        }
    }
}

} // namespace

Sound renderEffect(const std::string& path)
{
    const TextSource source = TextSource::load(path);
    Sound sound;
    double length = 0.0;
    double peak = 0.9;
    std::uint64_t seed = 1;
    for (const SourceLine& line : source.lines) {
        if (isCommentOrBlank(line.text))
            continue;
        const auto words = splitWords(line.text);
        const std::string& key = words[0];
        if (key == "rate" && words.size() == 2) {
            sound.rate = parseInt(words[1], source.file, line.number);
            if (sound.rate != 22050 && sound.rate != 44100)
                throw SourceError(source.file, line.number, "rate is 22050 or 44100");
        } else if (key == "length" && words.size() == 2) {
            length = parseNumber(words[1], source.file, line.number);
            if (length <= 0.0 || length > 30.0)
                throw SourceError(source.file, line.number, "length must be between 0 and 30 seconds");
            sound.samples.assign(std::size_t(std::llround(length * sound.rate)), 0.0);
        } else if (key == "peak" && words.size() == 2) {
            peak = parseNumber(words[1], source.file, line.number);
        } else if (key == "seed" && words.size() == 2) {
            seed = std::uint64_t(parseInt(words[1], source.file, line.number));
        } else if (key == "tone" || key == "noise" || key == "clicks" || key == "crowd") {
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
    double previousIn = 0.0, previousOut = 0.0;
    for (double& s : sound.samples) {
        const double out = s - previousIn + pole * previousOut;
        previousIn = s;
        previousOut = out;
        s = out;
    }
    finishSound(sound.samples, sound.rate, peak, 0.001, 0.005);
    return sound;
}
