# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting cues as they were heard: the sound server's output, recorded during a story, searched
for the start of each waiting cue and of the sound that followed it. A cue is heard whole when the
next sound starts at least the cue's length after it (effects share one channel: the next one
cuts the one before)."""
import os
import re
import wave

import numpy as np

RATE = 44100          # the recording's rate (parec --rate)
HEAD_MS = 80          # how much of a sound's start is searched for
FIRST_WINDOW = (-3000, 3000)  # where the first cue is looked for around its trace time, in ms
FIRST_MATCH = 0.75    # and how well it must match there (the recording starts a moment late)
WINDOW_MS = 60        # and every later sound, once the first has fixed the recording's delay
LEAST_MATCH = 0.3     # a normalised correlation below this is "not found" (music plays beside)


def load_raw(path):
    data = np.fromfile(path, dtype="<i2").astype(np.float64)
    return data / 32768.0


def load_sound(path):
    """A sound file's samples at RATE, mono."""
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
    if width != 2:
        return None
    x = np.frombuffer(frames, dtype="<i2").astype(np.float64) / 32768.0
    if channels > 1:
        x = x.reshape(-1, channels).mean(axis=1)
    if rate != RATE:
        t = np.arange(int(len(x) * RATE / rate)) * rate / RATE
        x = np.interp(t, np.arange(len(x)), x)
    return x


class Template:
    def __init__(self, samples):
        self.length_ms = 1000 * len(samples) / RATE
        peak = np.max(np.abs(samples)) if len(samples) else 0
        loud = np.nonzero(np.abs(samples) > 0.01 * peak)[0] if peak > 0 else []
        # The head starts at the first audible sample: silence matches anything.
        self.lead = int(loud[0]) if len(loud) else 0
        self.head = samples[self.lead:self.lead + RATE * HEAD_MS // 1000]
        self.norm = float(np.linalg.norm(self.head))


def find(audio, template, lo, hi):
    """The sample in [lo, hi] where the file starts whose head matches best, and how well (0..1)."""
    n = len(template.head)
    lo, hi = max(0, lo + template.lead), min(len(audio) - n, hi + template.lead)
    if hi <= lo or template.norm == 0:
        return None, 0.0
    segment = audio[lo:hi + n]
    corr = np.correlate(segment, template.head, "valid")
    energy = np.concatenate(([0.0], np.cumsum(segment * segment)))
    local = np.sqrt(np.maximum(energy[n:] - energy[:-n], 1e-12))
    score = corr / (local * template.norm)
    k = int(np.argmax(score))
    return lo + k - template.lead, float(score[k])


def cue_gaps(trace, audio_path, audio_start_wall, offset, folder):
    """For each waiting cue followed by another effect: where both started in the recording, the
    gap between them against the cue's length. trace: (ms, text) lines; offset: wall ms at the
    trace's 0; audio_start_wall: wall ms when the recording started."""
    audio = load_raw(audio_path)
    templates = {}

    def template(name):
        if name not in templates:
            path = os.path.join(folder, name)
            samples = load_sound(path) if os.path.exists(path) else None
            templates[name] = Template(samples) if samples is not None and len(samples) else None
        return templates[name]

    def expected(t):
        return int((t + offset - audio_start_wall) * RATE / 1000)

    sounds = [(t, m.group(1), m.group(2) == "wait") for t, r in trace
              for m in [re.match(r"sound (\S+) (wait|async)$", r)] if m]
    window = WINDOW_MS * RATE // 1000
    delay = None   # where the recording stands against the trace, as the last sound found says
    after = 0      # nothing is looked for before the last sound found
    out = []

    def locate(name, t):
        """Where sound NAME of trace time t starts in the recording: near the delay of the last
        sound found; else, the recording having lost or gained some silence meanwhile (a sound
        server suspends an idle sink), the earliest good match within FIRST_WINDOW after it."""
        nonlocal delay, after
        tm = template(name)
        if tm is None:
            return None, 0.0
        if delay is not None:
            at, score = find(audio, tm, max(after, expected(t) + delay - window), expected(t) + delay + window)
            if at is not None and score >= LEAST_MATCH:
                delay, after = at - expected(t), at + 1
                return at, score
        lo = max(after, expected(t) + (delay or 0) + FIRST_WINDOW[0] * RATE // 1000)
        hi = expected(t) + (delay or 0) + FIRST_WINDOW[1] * RATE // 1000
        best = None
        # Scan in steps so that, of several equal sounds in a row, the first is taken.
        step = RATE // 4
        for start in range(lo, hi, step):
            at, score = find(audio, tm, start, min(hi, start + step))
            if at is not None and score >= FIRST_MATCH:
                best = (at, score)
                break
        if best is None:
            return None, 0.0
        delay, after = best[0] - expected(t), best[0] + 1
        return best

    found_at = {}
    for i, (t, name, wait) in enumerate(sounds):
        found_at[i] = locate(name, t)
    for i, (t, name, wait) in enumerate(sounds[:-1]):
        cue, nxt = template(name), sounds[i + 1]
        if not wait or cue is None or nxt[0] - t > cue.length_ms + 500:
            continue
        (at, score), (at2, score2) = found_at[i], found_at[i + 1]
        if at is None or at2 is None or min(score, score2) < LEAST_MATCH:
            out.append({"cue": name, "at_s": t / 1000, "found": False, "score": min(score, score2)})
            continue
        gap = 1000 * (at2 - at) / RATE
        out.append({"cue": name, "at_s": t / 1000, "found": True, "gap": gap, "length": cue.length_ms,
                    "diff": gap - cue.length_ms, "score": min(score, score2), "next": nxt[1]})
    return out
