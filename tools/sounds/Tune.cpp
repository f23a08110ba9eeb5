// SPDX-License-Identifier: GPL-3.0-or-later
// Parses a tune (see Tune.h) and renders every note of every track into one looping sound.
#include "Tune.h"

#include "Dsp.h"
#include "Random.h"
#include "SourceError.h"
#include "TextSource.h"
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// A note as read from a pattern; its start is shifted by the track's length when the pattern is
// copied into a track.
struct Note {
    double start = 0;            // quarter notes from the pattern's start
    double length = 0;           // quarter notes
    // Several entries make a chord; each pitch is rendered separately and added.
    std::vector<double> hz;      // empty for a drum hit
    double velocity = 1.0;
};

// length grows with every note and rest, so it covers trailing rests too.
struct Pattern {
    double length = 0;           // quarter notes, whole bars
    std::vector<Note> notes;
};

// None marks a pitched instrument; any other value sends the instrument's notes to renderDrum.
enum class Drum { None, Kick, Snare, Hat, OpenHat, Clap, Tom, Shaker, Crash, Timpani };

// Defaults for every instrument key; a key left out of the instrument line keeps its value here.
// legato is the share of a note's written length that sounds.
struct Instrument {
    std::string name;
    int line = 0;
    Drum drum = Drum::None;
    std::string wave = "sine";
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.05;
    double gain = 0.5, legato = 0.95;
    // cutoff 0 means no filter at all.
    double cutoff = 0.0, q = 0.707, fenv = 0.0, fdecay = 0.15;
    double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.2;
    double detune = 0.0;
    int voices = 1;
    double duty = 0.5;
    double ratio = 2.0, index = 0.0, idecay = 0.3;
    double octave = 0.0;
};

// Tracks are keyed by instrument name. Several track lines for one instrument append to one track,
// and line is the first of them, used for error messages.
struct Track {
    int line = 0;
    double length = 0;
    std::vector<Note> notes;
};

// Reads a length such as "4", "8.", "8t" or "2+8" in quarter notes; nullopt when malformed.
std::optional<double> parseLength(const std::string& text)
{
    // Each '+'-separated part is a whole note divided by 1 to 32; '.' multiplies it by 1.5 and 't'
    // by 2/3. Examples: "4" is 1, "8." is 0.75, "8t" is about 0.333, "2+8" is 2.5. An empty part,
    // as in "4+", is malformed.
    double total = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const auto plus = text.find('+', begin);
        std::string part = text.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
        double factor = 1.0;
        if (!part.empty() && part.back() == '.') { factor = 1.5; part.pop_back(); }
        else if (!part.empty() && part.back() == 't') { factor = 2.0 / 3.0; part.pop_back(); }
        if (part != "1" && part != "2" && part != "4" && part != "8" && part != "16" && part != "32")
            return std::nullopt;
        // std::stoi only ever sees one of the six accepted strings here, so it cannot throw.
        total += 4.0 / std::stoi(part) * factor;
        if (plus == std::string::npos)
            break;
        begin = plus + 1;
    }
    return total;
}

// render() reads the whole source and then mixes the tracks. An instrument or pattern must appear
// before any track line that uses it.
class TuneReader {
public:
    explicit TuneReader(const std::string& path) : m_source(TextSource::load(path)) {}

    Sound render();

private:
    [[noreturn]] void fail(int line, const std::string& message) const { throw SourceError(m_source.file, line, message); }
    void readInstrument(const std::vector<std::string>& words, int line);
    void readPatternLine(Pattern& pattern, const std::vector<std::string>& words, int line, double& barStart);
    void readTrack(const std::vector<std::string>& words, int line);
    std::vector<double> renderNote(const Instrument& instrument, const Note& note, double seconds, std::uint64_t seed) const;
    std::vector<double> renderDrum(const Instrument& instrument, const Note& note, std::uint64_t seed) const;

    TextSource m_source;
    // Quarter notes per minute. 0 means not given, which render() rejects.
    double m_tempo = 0;
    // Quarter notes per bar. Bar lines are checked against it as patterns are read, so it must be
    // set before the patterns.
    double m_meter = 4;
    int m_rate = 22050;
    double m_peak = 0.8;
    std::map<std::string, Instrument> m_instruments;
    std::map<std::string, Pattern> m_patterns;
    std::map<std::string, Track> m_tracks;
};

// Starts from the defaults in Instrument and overrides them key by key; an unknown key or a
// malformed value throws at once.
void TuneReader::readInstrument(const std::vector<std::string>& words, int line)
{
    if (words.size() < 2)
        fail(line, "instrument needs a name");
    Instrument in;
    in.name = words[1];
    in.line = line;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos)
            fail(line, "expected key=value, found '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        const std::string value = words[i].substr(eq + 1);
        // Both lambdas capture by reference, so they read this word's key and value.
        auto number = [&] { return parseNumber(value, m_source.file, line); };
        auto pair = [&](double& a, double& b) {
            const auto colon = value.find(':');
            if (colon == std::string::npos)
                fail(line, key + "= takes rate:depth");
            a = parseNumber(value.substr(0, colon), m_source.file, line);
            b = parseNumber(value.substr(colon + 1), m_source.file, line);
        };
        if (key == "kind") {
            static const std::map<std::string, Drum> kinds = {
                {"kick", Drum::Kick}, {"snare", Drum::Snare}, {"hat", Drum::Hat}, {"openhat", Drum::OpenHat},
                {"clap", Drum::Clap}, {"tom", Drum::Tom}, {"shaker", Drum::Shaker}, {"crash", Drum::Crash},
                {"timpani", Drum::Timpani}};
            const auto found = kinds.find(value);
            if (found == kinds.end())
                fail(line, "unknown drum kind '" + value + "'");
            in.drum = found->second;
        } else if (key == "wave") {
            dsp::Wave wave;
            // Besides the oscillator shapes, fm, pluck and organ are accepted; renderNote
            // synthesises those three itself.
            if (!dsp::parseWave(value, wave) && value != "fm" && value != "pluck" && value != "organ")
                fail(line, "unknown wave '" + value + "'");
            in.wave = value;
        }
        else if (key == "attack") in.attack = number();
        else if (key == "decay") in.decay = number();
        else if (key == "sustain") in.sustain = number();
        else if (key == "release") in.release = number();
        else if (key == "gain") in.gain = number();
        else if (key == "legato") in.legato = number();
        else if (key == "cutoff") in.cutoff = number();
        else if (key == "q") in.q = number();
        else if (key == "fenv") in.fenv = number();
        else if (key == "fdecay") in.fdecay = number();
        else if (key == "vibrato") pair(in.vibRate, in.vibDepth);
        else if (key == "vibdelay") in.vibDelay = number();
        else if (key == "detune") in.detune = number();
        else if (key == "voices") in.voices = parseInt(value, m_source.file, line);
        else if (key == "duty") in.duty = number();
        else if (key == "ratio") in.ratio = number();
        else if (key == "index") in.index = number();
        else if (key == "idecay") in.idecay = number();
        else if (key == "octave") in.octave = number();
        else fail(line, "unknown instrument key '" + key + "'");
    }
    // The range check runs after every key is read, so it covers defaults and given values alike.
    if (in.legato <= 0 || in.legato > 1 || in.attack < 0.001 || in.release < 0.001 || in.voices < 1 || in.voices > 8)
        fail(line, "legato must be in (0, 1], attack and release at least 0.001 s, voices 1 to 8");
    if (!m_instruments.emplace(in.name, in).second)
        fail(line, "instrument '" + in.name + "' defined twice");
}

// barStart is passed by reference and kept across lines, so one bar may span several lines of a
// pattern.
void TuneReader::readPatternLine(Pattern& pattern, const std::vector<std::string>& words, int line, double& barStart)
{
    for (const std::string& word : words) {
        if (word == "|") {
            const double filled = pattern.length - barStart;
            // filled > 0 lets a bar line follow another, or start a line, without error. Example
            // with meter 4: "C4/4 D4/4 E4/2 |" fills 1 + 1 + 2 = 4 beats and passes.
            if (filled > 0.0 && std::abs(filled - m_meter) > 1e-6)
                fail(line, "bar holds " + std::to_string(filled) + " beats, expected " + std::to_string(int(m_meter)));
            barStart = pattern.length;
            continue;
        }
        const auto slash = word.find('/');
        if (slash == std::string::npos)
            fail(line, "'" + word + "' is not a note (PITCH/LENGTH)");
        std::string lengthText = word.substr(slash + 1);
        double velocity = 1.0;
        if (const auto at = lengthText.find('@'); at != std::string::npos) {
            velocity = parseNumber(lengthText.substr(at + 1), m_source.file, line);
            lengthText.resize(at);
        }
        const auto length = parseLength(lengthText);
        if (!length)
            fail(line, "'" + lengthText + "' is not a note length (1 2 4 8 16 32, with . t or +)");
        const std::string pitches = word.substr(0, slash);
        // Each note starts where the pattern currently ends, so notes are laid end to end in
        // reading order.
        Note note{pattern.length, *length, {}, velocity};
        // "r" is a rest: it takes time but adds no note. "x" is a note with no pitch, used for
        // drum hits. Anything else is one or more comma-separated note names forming a chord, e.g.
        // "C4,E4,G4/2".
        if (pitches != "r") {
            if (pitches != "x") {
                std::size_t begin = 0;
                while (begin <= pitches.size()) {
                    const auto comma = pitches.find(',', begin);
                    const std::string name = pitches.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
                    const double hz = dsp::noteFrequency(name);
                    if (hz <= 0.0)
                        fail(line, "'" + name + "' is not a note name (such as C4, F#5, Bb3)");
                    note.hz.push_back(hz);
                    if (comma == std::string::npos)
                        break;
                    begin = comma + 1;
                }
            }
            pattern.notes.push_back(note);
        }
        // Rests advance the length too.
        pattern.length += *length;
    }
}

void TuneReader::readTrack(const std::vector<std::string>& words, int line)
{
    // Word 1 names both the instrument and the track. The later words are pattern names, each
    // optionally written as "NAME*COUNT".
    if (words.size() < 3)
        fail(line, "track needs an instrument and at least one pattern");
    if (!m_instruments.count(words[1]))
        fail(line, "unknown instrument '" + words[1] + "'");
    // operator[] creates the track on first use, so repeated track lines for one instrument append
    // to it.
    Track& track = m_tracks[words[1]];
    if (track.line == 0)
        track.line = line;
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::string name = words[i];
        int times = 1;
        if (const auto star = name.find('*'); star != std::string::npos) {
            times = parseInt(name.substr(star + 1), m_source.file, line);
            name.resize(star);
        }
        const auto found = m_patterns.find(name);
        if (found == m_patterns.end())
            fail(line, "unknown pattern '" + name + "'");
        // Each copy is shifted by the track's length so far. Example: "verse*2" with a 16-quarter
        // verse places the second copy's notes 16 quarters later.
        for (int t = 0; t < times; ++t) {
            // The note is taken by value, so the pattern's stored notes keep their
            // pattern-relative starts.
            for (Note note : found->second.notes) {
                note.start += track.length;
                track.notes.push_back(note);
            }
            track.length += found->second.length;
        }
    }
}

// Attack, decay to sustain, release: reaches exactly zero at `total` seconds.
double envelope(const Instrument& in, double t, double total)
{
    // Attack is capped at half the note so short notes still rise and fall. Release begins no
    // earlier than the end of the attack.
    const double attack = std::min(in.attack, total * 0.5);
    const double releaseStart = std::max(attack, total - in.release);
    // held is the level before release: a linear rise to 1, then an exponential fall toward
    // sustain. The 1 ms floor on decay avoids dividing by zero.
    auto held = [&](double u) {
        if (u < attack)
            return u / attack;
        return in.sustain + (1.0 - in.sustain) * std::exp(-(u - attack) / std::max(in.decay, 1e-3));
    };
    if (t < releaseStart)
        return held(t);
    if (t >= total)
        return 0.0;
    // Example: attack 0.005, release 0.05 and total 0.5 give releaseStart 0.45. At t = 0.475, x is
    // 0.5 and the level is a quarter of held(0.45), falling as a square to 0 at t = 0.5.
    const double x = (t - releaseStart) / (total - releaseStart);
    return held(releaseStart) * (1.0 - x) * (1.0 - x);
}

std::vector<double> TuneReader::renderNote(const Instrument& in, const Note& note, double seconds, std::uint64_t seed) const
{
    // Only the legato share sounds: with legato 0.95, a 0.5 s note sounds for 0.475 s, leaving a
    // short gap before the next one.
    const double total = seconds * in.legato;
    const auto count = std::size_t(total * m_rate);
    std::vector<double> out(count);
    // octave shifts by powers of two; octave=-1 halves every pitch.
    const double shift = std::pow(2.0, in.octave);
    // Each pitch of a chord is rendered with its own filter, and the results add.
    for (std::size_t p = 0; p < note.hz.size(); ++p) {
        const double hz = note.hz[p] * shift;
        std::vector<double> voice(count);
        if (in.wave == "pluck") {
            // Karplus-Strong: a burst of noise circulating through a softening delay line.
            Random random(seed + p);
            // The delay length sets the pitch; at 22050 Hz, 220.5 Hz gives 100 samples. The floor
            // of 2 keeps very high pitches from an empty or one-sample loop.
            const auto period = std::max<std::size_t>(2, std::size_t(std::lround(m_rate / hz)));
            std::vector<double> line(period);
            for (double& s : line)
                s = random.bipolar();
            double previous = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t k = i % period;
                const double value = line[k];
                // Averaging each sample with the one before and scaling by 0.996 takes a little
                // treble and level away on every pass, so the string darkens and dies away.
                line[k] = 0.996 * 0.5 * (value + previous);
                previous = value;
                voice[i] = value;
            }
        } else {
            for (int v = 0; v < in.voices; ++v) {
                // spread runs evenly from −1 to 1 across the voices. With 3 voices and detune
                // 0.01, the pitches are 0.99, 1 and 1.01 times hz.
                const double spread = in.voices > 1 ? (2.0 * v / (in.voices - 1) - 1.0) : 0.0;
                const double voiceHz = hz * (1.0 + in.detune * spread);
                dsp::Wave wave = dsp::Wave::Sine;
                // For fm and organ, parseWave returns false and the oscillator stays a sine, which
                // those branches never use.
                dsp::parseWave(in.wave, wave);
                dsp::Oscillator oscillator(wave, in.duty, 0.0);
                double carrier = 0.0, modulator = 0.0;
                for (std::size_t i = 0; i < count; ++i) {
                    const double t = double(i) / m_rate;
                    double f = voiceHz;
                    // Vibrato begins after vibDelay and reaches full depth 0.25 s later.
                    if (in.vibDepth > 0.0 && t > in.vibDelay)
                        f *= 1.0 + in.vibDepth * std::min(1.0, (t - in.vibDelay) * 4.0) * std::sin(dsp::kTwoPi * in.vibRate * t);
                    double value = 0.0;
                    if (in.wave == "fm") {
                        // The modulation index falls with time constant idecay, so an fm note
                        // starts bright and mellows.
                        const double index = in.index * std::exp(-t / in.idecay);
                        value = std::sin(carrier + index * std::sin(modulator));
                        carrier += dsp::kTwoPi * f / m_rate;
                        // The carrier and modulator phases are kept in radians and never wrapped.
                        modulator += dsp::kTwoPi * f * in.ratio / m_rate;
                    } else if (in.wave == "organ") {
                        value = std::sin(carrier) + 0.5 * std::sin(2 * carrier) + 0.25 * std::sin(3 * carrier)
                                + 0.15 * std::sin(4 * carrier);
                        carrier += dsp::kTwoPi * f / m_rate;
                    } else {
                        value = oscillator.advance(f, m_rate);
                    }
                    // Dividing by the voice count keeps stacked voices at about one voice's level.
                    voice[i] += value / in.voices;
                }
            }
        }
        // cutoff 0 leaves the filter as a pass-through.
        dsp::Filter filter(in.cutoff > 0 ? dsp::Filter::Kind::Lowpass : dsp::Filter::Kind::None, in.q);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / m_rate;
            // Example: cutoff 800 with fenv 2 opens the filter at 2400 Hz, then falls back toward
            // 800 Hz with time constant fdecay.
            const double cutoff = in.cutoff * (1.0 + in.fenv * std::exp(-t / in.fdecay));
            out[i] += filter.process(voice[i], cutoff, m_rate) * envelope(in, t, total);
        }
    }
    return out;
}

// A drum hit ignores the note's length: each kind has a fixed duration, and only tom and timpani
// use the note's first pitch.
std::vector<double> TuneReader::renderDrum(const Instrument& in, const Note& note, std::uint64_t seed) const
{
    Random random(seed);
    // An "x" note has no pitch, which gives 0 here.
    const double pitch = note.hz.empty() ? 0.0 : note.hz.front();
    double seconds = 0.3;
    switch (in.drum) {
    case Drum::Crash: seconds = 1.6; break;
    case Drum::Timpani: seconds = 1.0; break;
    case Drum::Hat: case Drum::Shaker: seconds = 0.12; break;
    default: break;
    }
    const auto count = std::size_t(seconds * m_rate);
    std::vector<double> out(count);
    // Kick, tom and timpani set no noise filter, so it stays a pass-through.
    dsp::Filter noiseFilter;
    double phase = 0.0;
    switch (in.drum) {
    case Drum::Snare: case Drum::Clap: noiseFilter = dsp::Filter(dsp::Filter::Kind::Bandpass, 0.8); break;
    case Drum::Hat: case Drum::OpenHat: case Drum::Shaker: case Drum::Crash:
        noiseFilter = dsp::Filter(dsp::Filter::Kind::Highpass, 0.7); break;
    default: break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / m_rate;
        const double noise = random.bipolar();
        double value = 0.0;
        switch (in.drum) {
        case Drum::Kick: {
            // The kick's pitch starts at 165 Hz and falls toward 45 Hz with a 30 ms time constant.
            const double hz = 45.0 + 120.0 * std::exp(-t / 0.03);
            phase += dsp::kTwoPi * hz / m_rate;
            value = std::sin(phase) * std::exp(-t / 0.18) + 0.3 * noise * std::exp(-t / 0.004);
            break;
        }
        case Drum::Snare: {
            phase += dsp::kTwoPi * 185.0 / m_rate;
            value = 0.6 * std::sin(phase) * std::exp(-t / 0.05)
                    + noiseFilter.process(noise, 2500.0, m_rate) * std::exp(-t / 0.09);
            break;
        }
        case Drum::Clap: {
            // Three quick slaps then a short tail.
            double burst = 0.0;
            // Three bursts 11 ms apart, each decaying with a 4 ms time constant; they add where
            // they overlap.
            for (double at : {0.0, 0.011, 0.022})
                if (t >= at)
                    burst += std::exp(-(t - at) / 0.004);
            value = noiseFilter.process(noise, 1300.0, m_rate) * (burst + 0.7 * std::exp(-t / 0.06));
            break;
        }
        case Drum::Hat:
            value = noiseFilter.process(noise, 7000.0, m_rate) * std::exp(-t / 0.018);
            break;
        case Drum::OpenHat:
            value = noiseFilter.process(noise, 6500.0, m_rate) * std::exp(-t / 0.09);
            break;
        case Drum::Shaker:
            value = noiseFilter.process(noise, 5000.0, m_rate) * std::min(1.0, t / 0.012) * std::exp(-t / 0.035);
            break;
        case Drum::Crash:
            value = noiseFilter.process(noise, 4500.0, m_rate) * std::exp(-t / 0.45);
            break;
        case Drum::Tom: case Drum::Timpani: {
            // A tom or timpani hit written as "x" falls back to 110 Hz.
            const double base = pitch > 0.0 ? pitch : 110.0;
            // The pitch starts 25 % sharp and settles toward base within a few tens of
            // milliseconds.
            const double hz = base * (1.0 + 0.25 * std::exp(-t / 0.04));
            phase += dsp::kTwoPi * hz / m_rate;
            const double ring = in.drum == Drum::Tom ? 0.16 : 0.35;
            value = std::sin(phase) * std::exp(-t / ring) + 0.2 * noise * std::exp(-t / 0.01);
            break;
        }
        case Drum::None:
            break;
        }
        out[i] = value * std::min(1.0, t / 0.001);   // a 1 ms onset: no step at the start
    }
    // Fade the last few milliseconds so every hit ends on silence.
    const std::size_t fade = std::min(count, std::size_t(0.01 * m_rate));
    // The last sample is multiplied by 0, and the factor rises linearly back toward 1 over 10 ms.
    for (std::size_t i = 0; i < fade; ++i)
        out[count - 1 - i] *= double(i) / double(fade);
    return out;
}

// Works as a small state machine: inside a pattern, every line is a pattern line until "end".
// Outside one, lines set header values or define instruments, patterns or tracks. Once all lines
// are read it checks the header, matches track lengths, sizes the buffer and mixes every note.
Sound TuneReader::render()
{
    // Points into m_patterns; std::map keeps element addresses stable, so inserting later entries
    // does not invalidate it.
    Pattern* pattern = nullptr;
    double barStart = 0;
    int patternLine = 0;
    std::string patternName;
    for (const SourceLine& line : m_source.lines) {
        if (isCommentOrBlank(line.text))
            continue;
        const auto words = splitWords(line.text);
        const std::string& key = words[0];
        if (pattern) {
            if (key == "end" && words.size() == 1) {
                // The pattern's last bar must be closed by a bar line, so its length ends exactly
                // at barStart.
                if (std::abs(pattern->length - barStart) > 1e-6)
                    fail(line.number, "pattern '" + patternName + "' ends in the middle of a bar");
                if (pattern->length <= 0.0)
                    fail(patternLine, "pattern '" + patternName + "' is empty");
                pattern = nullptr;
            } else {
                readPatternLine(*pattern, words, line.number, barStart);
            }
            continue;
        }
        if (key == "tempo" && words.size() == 2) m_tempo = parseNumber(words[1], m_source.file, line.number);
        else if (key == "meter" && words.size() == 2) m_meter = parseInt(words[1], m_source.file, line.number);
        else if (key == "rate" && words.size() == 2) m_rate = parseInt(words[1], m_source.file, line.number);
        else if (key == "peak" && words.size() == 2) m_peak = parseNumber(words[1], m_source.file, line.number);
        else if (key == "instrument") readInstrument(words, line.number);
        else if (key == "pattern" && words.size() == 2) {
            patternName = words[1];
            patternLine = line.number;
            if (m_patterns.count(patternName))
                fail(line.number, "pattern '" + patternName + "' defined twice");
            pattern = &m_patterns[patternName];
            barStart = 0;
        } else if (key == "track") readTrack(words, line.number);
        else fail(line.number, "cannot read '" + line.text + "'");
    }
    if (pattern)
        fail(patternLine, "pattern '" + patternName + "' has no 'end'");
    // Header values are checked only after the whole file is read, so tempo may appear anywhere.
    // meter, however, has already been used by the bar checks.
    if (m_tempo <= 0 || m_meter <= 0)
        fail(0, "'tempo' and 'meter' must be given and positive");
    if (m_rate != 22050 && m_rate != 44100)
        fail(0, "rate is 22050 or 44100");
    if (m_tracks.empty())
        fail(0, "no tracks");

    // The longest track sets the tune's length, and every other track must match it, so all tracks
    // loop together.
    double quarters = 0;
    for (const auto& [name, track] : m_tracks)
        quarters = std::max(quarters, track.length);
    for (const auto& [name, track] : m_tracks)
        if (std::abs(track.length - quarters) > 1e-6)
            fail(track.line, "track '" + name + "' lasts " + std::to_string(track.length / m_meter)
                                 + " bars, the tune " + std::to_string(quarters / m_meter));

    const double secondsPerQuarter = 60.0 / m_tempo;
    Sound sound;
    sound.rate = m_rate;
    // Example: tempo 120 gives 0.5 s per quarter, so 16 quarters last 8 s, which is 176400 samples
    // at 22050 Hz.
    sound.samples.assign(std::size_t(std::llround(quarters * secondsPerQuarter * m_rate)), 0.0);
    // The seed grows by one per note, visiting tracks in instrument-name order, so a tune always
    // renders the same.
    std::uint64_t seed = 1;
    for (const auto& [name, track] : m_tracks) {
        const Instrument& in = m_instruments.at(name);
        for (const Note& note : track.notes) {
            ++seed;
            std::vector<double> samples = in.drum == Drum::None
                                              ? renderNote(in, note, note.length * secondsPerQuarter, seed)
                                              : renderDrum(in, note, seed);
            // Note starts are rounded to the nearest sample.
            const auto offset = std::size_t(std::llround(note.start * secondsPerQuarter * m_rate));
            // A drum hit near the end is cut short with a quick fade: nothing may cross the loop.
            const std::size_t room = sound.samples.size() - offset;
            // A truncated sound gets a 5 ms linear fade, ending at zero on the last sample that
            // fits.
            if (samples.size() > room) {
                samples.resize(room);
                const std::size_t fade = std::min(room, std::size_t(0.005 * m_rate));
                for (std::size_t i = 0; i < fade; ++i)
                    samples[room - 1 - i] *= double(i) / double(fade);
            }
            for (std::size_t i = 0; i < samples.size(); ++i)
                sound.samples[offset + i] += in.gain * note.velocity * samples[i];
        }
    }
    // m_peak is the file's value, or 0.8 when none was given.
    finishSound(sound.samples, m_rate, m_peak, 0.0, 0.0);
    return sound;
}

} // namespace

// Each call builds a new reader from the file, so nothing carries over from one tune to the next.
Sound renderTune(const std::string& path)
{
    return TuneReader(path).render();
}
