#!/usr/bin/env python3
"""The bench's figures from one story played by bench/story.sh, written as markdown.

  figures.py roll-dumps TRACE RECORD OUT   the recording with a dump of the credits' roll timer
                                           every millisecond around the roll's end, for the replay
  figures.py story DIR GAME_FOLDER LABEL   the figures of DIR (trace, replay, CPU, probes) as a
                                           markdown section; the plot's data files go to DIR
  figures.py ticks TRACE DIR LABEL         the timer rates and gaps of a trace of ticks alone

Trace lines are `T word ...`; a tick line is `T tick Scene.Timer interval=I due=D at=R`."""
import json
import os
import re
import statistics
import sys
import wave

# Where each cut-scene starts and ends on screen, in both traces: the line that starts it and the
# first line after it that ends it. The credits roll ends with the roll timer's last tick, which
# the replay shows as the first dump of that timer switched off.
CUT_SCENES = [
    ("stadium arrival", "show Stadio", "dialog "),
    ("stadium exit", "show UscitaST", "load Credits"),
    ("credits roll", "show Credits", "ROLL_END"),
]
ROLL_TIMER = "Credits.Moves"
# The penalty's flight and dive: the ball's walker and the keeper's timer.
FLIGHT_TIMERS = {"But.Tmrleft", "But.Tmrleft2", "But.TmrTop", "But.Tmrtop2", "But.TmrBorlotti"}
# The runtime's shortest period: a timer asked for less ticks 64 times a second.
FASTEST_MS = 1000 / 64
# A waiting cue holds its length and until the mixer has played it, which starts it with its next
# buffer (1024 frames at 44.1 kHz; a sound server that takes larger chunks, as PipeWire does, makes
# that longer): at most the game's cap on that wait and hold_ms of lateness more; the trace's whole
# milliseconds can show a hold 1 ms short.
LONGEST_MIXER_LAG_MS = 50  # the game's own cap on that wait (two buffers), so a stalled device cannot hold it
GOALS = {"rate50": (20, 0.4), "rate64": (64, 2), "hold_ms": 20, "cut_pct": 2, "input_p95_ms": 20,
         "idle_cpu": 0.5, "busy_cpu": 5, "music_floor_ratio": 1.2}


def read_trace(path):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            time, _, rest = raw.rstrip("\n").partition(" ")
            try:
                out.append((float(time), rest))
            except ValueError:
                pass
    return out


def tick_fields(rest):
    m = re.match(r"tick (\S+) interval=(\S+) due=(\S+) at=(\S+)", rest)
    return (m.group(1), float(m.group(2)), float(m.group(3)), float(m.group(4))) if m else None


def roll_dumps(trace_path, record_path, out_path):
    """The recording with `dump Credits.Moves` every ms from 29 s to 34 s after the credits show."""
    shown = next(t for t, rest in read_trace(trace_path) if rest == "show Credits")
    lines = open(record_path, encoding="utf-8").read().splitlines()
    dumps = [(shown + ms, f"at {shown + ms:.0f} dump {ROLL_TIMER}") for ms in range(29000, 34000)]
    out, i = [], 0
    for line in lines:
        m = re.match(r"at (\S+) ", line)
        if m:
            while i < len(dumps) and dumps[i][0] <= float(m.group(1)):
                out.append(dumps[i][1])
                i += 1
        out.append(line)
    # A session that ended by itself has no end line: dumps after its last input would stop short.
    out.extend(d[1] for d in dumps[i:])
    open(out_path, "w", encoding="utf-8").write("\n".join(out) + "\n")


# --- timers ---------------------------------------------------------------------------------

# Lines that hold the game on purpose: a dialogue box holds the tick that opened it, a waiting
# cue and the desktop's message box hold every timer. A gap across one is no fault of the loop.
HOLDS = re.compile(r"(dialog |msgbox |sound \S+ wait$)")


def timer_runs(trace):
    """Each timer's runs of ticks: a run ends where the due time jumps by more than two periods and
    the 100 ms the clock may catch up (the timer was stopped and started again), and across a hold."""
    by_timer = {}
    holds_at = []
    for t, rest in trace:
        f = tick_fields(rest)
        if f:
            by_timer.setdefault(f[0], []).append(f)
        elif HOLDS.match(rest):
            holds_at.append(t)
    runs = []
    for name, ticks in by_timer.items():
        period = max(ticks[0][1], FASTEST_MS)
        run = [ticks[0]]
        for prev, cur in zip(ticks, ticks[1:]):
            held = any(prev[3] - 1 <= h <= cur[3] + 1 for h in holds_at)
            if cur[2] - prev[2] > 2 * period + 100 or held:
                runs.append((name, period, run))
                run = []
            run.append(cur)
        runs.append((name, period, run))
    return runs


def timer_figures(trace, out_dir):
    kinds = {"50 ms": lambda p: p == 50, "64 Hz": lambda p: p == FASTEST_MS}
    result = {}
    for kind, match in kinds.items():
        ticks = seconds = 0
        worst = (0, "", None)
        data = []
        for name, period, run in timer_runs(trace):
            if not match(period) or len(run) < 2:
                continue
            ticks += len(run) - 1
            seconds += (run[-1][3] - run[0][3]) / 1000
            for prev, cur in zip(run, run[1:]):
                gap = cur[3] - prev[3]
                data.append((cur[3] / 1000, gap))
                if gap > worst[0]:
                    worst = (gap, f"{name} at {cur[3] / 1000:.2f} s", (prev[3], cur[3]))
        data.sort()
        # Columns: seconds since the game started, the interval in ms, seconds since this kind's
        # first interval (the 64 Hz timers tick only in the penalty's last seconds).
        first = data[0][0] if data else 0
        with open(os.path.join(out_dir, f"ticks-{kind.split()[0]}.dat"), "w") as f:
            f.writelines(f"{s:.3f} {g:.3f} {s - first:.3f}\n" for s, g in data)
        result[kind] = {"ticks": ticks, "seconds": seconds, "rate": ticks / seconds if seconds else None,
                        "largest_gap": worst[0], "where": worst[1], "gap_at": worst[2]}
    return result


# --- waiting cues -----------------------------------------------------------------------------

def sound_lengths(folder):
    lengths = {}
    for name in os.listdir(folder):
        try:
            with wave.open(os.path.join(folder, name)) as w:
                lengths[name] = 1000 * w.getnframes() / w.getframerate()
        except (wave.Error, EOFError, OSError, IsADirectoryError):
            pass
    return lengths


def hold_ok(h):
    return -1 <= h["diff"] <= LONGEST_MIXER_LAG_MS + GOALS["hold_ms"]


def holds(trace, replay, lengths):
    """Each waiting cue: the time to the next line of the real trace, against the file's length
    (from its WAV header, else the replay's gap, which moves its clock by exactly that length)."""
    def waits(lines):
        found = []
        for i, (t, rest) in enumerate(lines):
            m = re.match(r"sound (\S+) wait$", rest)
            if m and i + 1 < len(lines):
                found.append((m.group(1), t, lines[i + 1][0] - t))
        return found
    out = []
    real_waits = waits(trace)
    for (name, t, real_gap), (_, _, replay_gap) in zip(real_waits, waits(replay)):
        length = lengths.get(name, replay_gap)
        # A tick due after the hold's end was started after it (a walk that follows the cue): no
        # line then marks the end of the hold, and the cue is left out.
        following = trace[[x for x, (tt, _) in enumerate(trace) if tt == t][-1] + 1:]
        nxt = next((rest for tt, rest in following if tt >= t), "")
        f = tick_fields(nxt)
        if f and f[2] > t + length + 5:
            continue
        out.append({"cue": name, "at_s": t / 1000, "hold": real_gap, "length": length, "diff": real_gap - length})
    return out


# --- cut-scenes -------------------------------------------------------------------------------

def scene_length(lines, start, end, is_replay):
    t0 = next((t for t, rest in lines if rest == start), None)
    if t0 is None:
        return None
    if end == "ROLL_END":
        if is_replay:
            ends = [t for t, rest in lines if rest.startswith(f"dump {ROLL_TIMER} enabled=0") and t > t0]
        else:
            ends = [tick_fields(rest)[3] for t, rest in lines if rest.startswith(f"tick {ROLL_TIMER} ")]
            ends = ends[-1:]
    else:
        ends = [t for t, rest in lines if t >= t0 and rest.startswith(end)]
    return ends[0] - t0 if ends else None


# --- CPU --------------------------------------------------------------------------------------

def cpu_at(samples, wall):
    for (w0, c0), (w1, c1) in zip(samples, samples[1:]):
        if w0 <= wall <= w1:
            return c0 + (c1 - c0) * (wall - w0) / (w1 - w0) if w1 > w0 else c0
    return None


def cpu_percent(samples, a, b):
    ca, cb = cpu_at(samples, a), cpu_at(samples, b)
    return None if ca is None or cb is None or b <= a else 100 * (cb - ca) / (b - a)


def cpu_median(samples, a, b, windows=5):
    step = (b - a) / windows
    values = [cpu_percent(samples, a + i * step, a + (i + 1) * step) for i in range(windows)]
    values = [v for v in values if v is not None]
    return (statistics.median(values), values) if values else (None, [])


# --- the section ------------------------------------------------------------------------------

def recorded_inputs(path):
    """The recording's input lines by kind (click, down, up): their times in ms."""
    out = {}
    if os.path.exists(path):
        for line in open(path):
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "at":
                try:
                    out.setdefault(parts[2], []).append(float(parts[1]))
                except ValueError:
                    pass
    return out


def input_taken(sent, recorded, within=1000):
    """For each input sent at a time of the trace's clock, how long until the recording's first
    line of its kind at or after it (a few ms early is the two clocks' lining up)."""
    out, recorded = [], sorted(recorded)
    i = 0
    for s in sorted(sent):
        while i < len(recorded) and recorded[i] < s - 5:
            i += 1
        if i < len(recorded) and recorded[i] - s <= within:
            out.append(max(0.0, recorded[i] - s))
            i += 1
    return out


def pct(values, q):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(q / 100 * (len(s) - 1))))]


def fmt(v, digits=2):
    return "n/a" if v is None else f"{v:.{digits}f}"


def first_frames(run_dir):
    """For each window the game mapped, the ms from its map to its first frame (the first drawing
    into it that tobi-frame-watch saw, on the watcher's one clock), with its scene; None without
    frames.txt. A picture decoded as the scene is shown would fall in that stretch."""
    path = os.path.join(run_dir, "frames.txt")
    if not os.path.exists(path):
        return None
    frames = [(float(f[0]), float(f[1]), f[2]) for f in (l.split() for l in open(path)) if len(f) == 3]
    return [(first - mapped, name) for mapped, first, name in frames if mapped > 0]


def story(run_dir, game_folder, label):
    trace = read_trace(os.path.join(run_dir, "trace.txt"))
    replay = read_trace(os.path.join(run_dir, "replay.txt"))
    plain = [(t, r) for t, r in trace if not r.startswith("tick ")]
    marks = {}
    for line in open(os.path.join(run_dir, "marks.txt")):
        name, wall = line.split()
        marks[name] = float(wall)
    columns = [list(map(float, l.split())) for l in open(os.path.join(run_dir, "cpu.txt")) if len(l.split()) >= 2]
    samples = [(c[0], c[1]) for c in columns]
    waits = [(c[0], c[2]) for c in columns if len(c) > 2]
    first_answer = next(t for t, r in plain if r.startswith("answer "))
    offset = marks["house_answer"] - first_answer  # wall ms at the trace's 0
    g = GOALS
    rows = []

    def row(what, value, goal, ok):
        rows.append(f"| {what} | {value} | {goal} | {'yes' if ok else '**no**'} |")

    timers = timer_figures(trace, run_dir)
    rows.extend(timer_rows(timers))
    # How long the game waited for a CPU (ready to run, another program running) around each
    # largest gap: the sampler's 0.1 s around it.
    for kind, f in timers.items():
        if waits and f.get("gap_at"):
            a, b = f["gap_at"][0] + offset, f["gap_at"][1] + offset
            lo = max((w for w, _ in waits if w <= a), default=None)
            hi = min((w for w, _ in waits if w >= b), default=None)
            if lo is not None and hi is not None:
                waited = cpu_at(waits, hi) - cpu_at(waits, lo)
                f["waited_for_cpu"] = waited
                rows.append(f"| the game's threads waiting for a CPU in the {(hi - lo):.0f} ms around that {kind} gap | "
                            f"{waited:.1f} ms | | |")

    # What the game was doing across each largest gap: the trace's other lines between its two
    # ticks (a scene's load, a box, a cue's hold), or none when the thread was only held up.
    for kind, f in timers.items():
        if f.get("gap_at"):
            a, b = f["gap_at"]
            during = [f"{r.split()[0]} {' '.join(r.split()[1:3])}".strip() for t, r in trace
                      if a <= t <= b and not r.startswith("tick ")]
            shown = "; ".join(during[:4]) + (f"; {len(during) - 4} more" if len(during) > 4 else "")
            rows.append(f"| the trace between the two ticks of that {kind} gap | "
                        f"{(shown if during else 'ticks only').replace('|', '/')} | | |")

    hold_list = holds(trace, replay, sound_lengths(game_folder))
    worst_hold = next((h for h in hold_list if not hold_ok(h)), max(hold_list, key=lambda h: h["diff"], default=None))
    if worst_hold:
        row(f"waiting cues: largest hold against the file's length ({len(hold_list)} cues; {worst_hold['cue']} "
            f"at {worst_hold['at_s']:.1f} s: {worst_hold['hold']:.0f} ms for {worst_hold['length']:.0f} ms)",
            f"{worst_hold['diff']:+.0f} ms", f"at least the length, at most {LONGEST_MIXER_LAG_MS} + {g['hold_ms']} ms more",
            hold_ok(worst_hold))

    # The same cues as they were heard: the sound server's output, recorded in the PulseAudio run.
    audio_path, audio_start = os.path.join(run_dir, "audio.raw"), os.path.join(run_dir, "audio-start.txt")
    if os.path.exists(audio_path) and os.path.exists(audio_start):
        try:
            import audio_cues
        except ImportError as e:  # numpy (scripts/setup.sh bench installs Debian's)
            audio_cues = None
            row(f"waiting cues in the recorded audio: not searched ({e})", "", "at least the length", False)
        heard = [] if audio_cues is None else audio_cues.cue_gaps(trace, audio_path, float(open(audio_start).read().split()[0]), offset,
                                    game_folder)
        found = [h for h in heard if h["found"]]
        worst = min(found, key=lambda h: h["diff"], default=None)
        if worst:
            row(f"waiting cues in the recorded audio: the next effect's start after the cue's, against the cue's "
                f"length ({len(found)} cues found of {len(heard)}; least {worst['cue']} at {worst['at_s']:.1f} s: "
                f"{worst['gap']:.1f} ms for {worst['length']:.0f} ms)", f"{worst['diff']:+.1f} ms", "at least the length",
                worst["diff"] >= 0 and len(found) == len(heard))
        elif audio_cues:
            row("waiting cues in the recorded audio", "none found", "at least the length", False)

    cut = {}
    for name, start, end in CUT_SCENES:
        real_len, replay_len = scene_length(trace, start, end, False), scene_length(replay, start, end, True)
        if real_len and replay_len:
            diff = 100 * (real_len - replay_len) / replay_len
            cut[name] = (real_len, replay_len, diff)
            row(f"{name} on screen: real {real_len:.0f} ms, replay {replay_len:.0f} ms", f"{diff:+.2f} %",
                f"within {g['cut_pct']} %", abs(diff) <= g["cut_pct"])
        else:
            row(f"{name} on screen", "not found", f"within {g['cut_pct']} %", False)

    latencies = {}
    taken = {}
    inputs = recorded_inputs(os.path.join(run_dir, "record.txt"))
    for probe, what in (("house", "a click to a walk starting"), ("penalty", "D to the power bar growing")):
        path = os.path.join(run_dir, f"probe-{probe}.txt")
        lines = [l.split() for l in open(path) if l.split()] if os.path.exists(path) else []
        values = [l[0] for l in lines]
        ms = [float(v) for v in values if v != "timeout"]
        # Input to the game: from the moment the probe sent it to its line in the recording, which
        # the game writes as it takes the input. The probe times it itself on its own clock (third
        # column); older runs give only the send's wall clock, lined up by the house's answer.
        kind = "click" if probe == "house" else "down"
        exact = [float(l[2]) for l in lines if len(l) > 2 and l[2] != "timeout"]
        if any(len(l) > 2 for l in lines):
            taken[probe] = (exact, True)
        else:
            taken[probe] = (input_taken([float(l[1]) - offset for l in lines if len(l) > 1], inputs.get(kind, [])), False)
        latencies[probe] = ms
        with open(os.path.join(run_dir, f"latency-{probe}.dat"), "w") as f:
            f.writelines(f"{i} {v}\n" for i, v in enumerate(ms))
        if ms:
            row(f"input to screen, {what} ({len(ms)} inputs, {len(values) - len(ms)} unseen in 1 s): p50 "
                f"{pct(ms, 50):.1f} ms", f"p95 {pct(ms, 95):.1f} ms", f"p95 < {g['input_p95_ms']} ms",
                pct(ms, 95) < g["input_p95_ms"] and len(values) == len(ms))
    for probe, what in (("house", "a click"), ("penalty", "D")):
        t, timed = taken[probe]
        if t:
            how = ("timed by the probe" if timed else
                   "at most: the clocks are lined up by the house's Enter as xdotool returned, after it was sent")
            row(f"input to the game, {what} sent to its line in the recording ({len(t)} inputs; {how}): p50 "
                f"{pct(t, 50):.1f} ms", f"p95 {pct(t, 95):.1f} ms", f"p95 < {g['input_p95_ms']} ms",
                pct(t, 95) < g["input_p95_ms"])
    both = latencies["house"] + latencies["penalty"]
    if both:
        row(f"input to screen, all {len(both)} inputs: p50 {pct(both, 50):.1f} ms", f"p95 {pct(both, 95):.1f} ms",
            f"p95 < {g['input_p95_ms']} ms", pct(both, 95) < g["input_p95_ms"])

    cpu = {}
    for state, what in (("picker", "while the picker waits"), ("house", "while the house stands"),
                        ("credits_stopped", "after the credits have stopped")):
        med, values = cpu_median(samples, marks[f"{state}_from"], marks[f"{state}_to"])
        cpu[state] = med
        floor = os.environ.get("FLOOR_CPU")
        row(f"CPU {what} (median of {len(values)} s{'; the floor: ' + floor + ' %' if floor else ''})",
            f"{fmt(med)} %", f"< {g['idle_cpu']} %", med is not None and med < g["idle_cpu"])
        # Against the floor playing the same music: what the game costs beyond its sound.
        music_floor = {"house": "FLOOR_HOUSE_CPU", "credits_stopped": "FLOOR_CREDITS_CPU"}.get(state)
        try:
            music_cpu = float(os.environ.get(music_floor or "", ""))
        except ValueError:
            music_cpu = None
        if med is not None and music_cpu:
            r = med / music_cpu
            cpu[f"{state}_against_music_floor"] = r
            row(f"CPU {what}, against the floor playing the same music ({music_cpu:.2f} %)", f"{r:.2f}",
                f"≤ {g['music_floor_ratio']}", r <= g["music_floor_ratio"])
    flight = [tick_fields(r)[3] for t, r in trace if r.startswith("tick ") and tick_fields(r)[0] in FLIGHT_TIMERS]
    if flight:
        a, b = flight[0] + offset, flight[-1] + offset
        value = cpu_percent(samples, a, b)
        cpu["flight"] = value
        row(f"CPU during the penalty's flight and dive ({(b - a) / 1000:.2f} s)", f"{fmt(value)} %",
            f"< {g['busy_cpu']} %", value is not None and value < g["busy_cpu"])
    roll_start = next((t for t, r in plain if r == "show Credits"), None)
    if "credits roll" in cut and roll_start is not None:
        a, b = roll_start + 1000 + offset, roll_start + cut["credits roll"][0] - 500 + offset
        med, values = cpu_median(samples, a, b)
        cpu["roll"] = med
        row(f"CPU during the credits roll (median of {len(values)} windows of {(b - a) / 5000:.1f} s)",
            f"{fmt(med)} %", f"< {g['busy_cpu']} %", med is not None and med < g["busy_cpu"])

    frame_waits = first_frames(run_dir)
    if frame_waits:
        wait, scene = max(frame_waits)
        rows.append(f"| a scene's window from its map to its first frame, longest ({len(frame_waits)} windows; {scene}) "
                    f"| {wait:.1f} ms | | |")

    memory_path = os.path.join(run_dir, "memory.txt")
    memory = dict(l.split() for l in open(memory_path) if len(l.split()) == 2) if os.path.exists(memory_path) else {}
    if "house" in memory:
        rows.append(f"| resident memory while the house stands | {int(memory['house']) / 1024:.1f} MB | | |")
    if "peak" in memory:
        rows.append(f"| peak memory over the whole story | {int(memory['peak']) / 1024:.1f} MB | | |")

    print(f"### {label}\n")
    print("| figure | value | goal | met |\n|---|---|---|---|")
    print("\n".join(rows))
    print()
    if latencies["house"]:
        house = latencies["house"]
        print(f"A click on the lawn changes nothing on screen by itself: the walk's first step comes with "
              f"the walker's first tick, one 50 ms interval after the click. Less that interval, the "
              f"screen follows in p50 {pct(house, 50) - 50:.1f} ms, p95 {pct(house, 95) - 50:.1f} ms.\n")
    misses = [h for h in hold_list if not hold_ok(h)]
    print(f"Waiting cues ({len(hold_list)}), hold − file length in ms: "
          + ", ".join(f"{h['cue']} {h['diff']:+.0f}" for h in hold_list) + "\n")
    if misses:
        print(f"{len(misses)} cue(s) short of their length or more than {LONGEST_MIXER_LAG_MS} + {g['hold_ms']} ms over.\n")
    if frame_waits:
        print("Windows in the order mapped, map to first frame in ms: "
              + ", ".join(f"{name} {wait:.1f}" for wait, name in frame_waits) + "\n")
    json.dump({"timers": timers, "holds": hold_list, "cut": cut, "cpu": cpu,
               "latency": {k: {"n": len(v), "p50": pct(v, 50) if v else None, "p95": pct(v, 95) if v else None}
                           for k, v in latencies.items()}},
              open(os.path.join(run_dir, "figures.json"), "w"), indent=1)


def timer_rows(timers):
    rows = []
    for kind, (want, tol) in (("50 ms", GOALS["rate50"]), ("64 Hz", GOALS["rate64"])):
        f = timers[kind]
        period = 50 if kind == "50 ms" else FASTEST_MS
        rate_ok = f["rate"] is not None and abs(f["rate"] - want) <= tol
        rows.append(f"| ticks a second, {kind} timers ({f['ticks']} intervals over {f['seconds']:.1f} s) | "
                    f"{fmt(f['rate'], 2)} | {want} ± {tol} | {'yes' if rate_ok else '**no**'} |")
        rows.append(f"| largest gap between two ticks, {kind} timers ({f['where']}) | {f['largest_gap']:.1f} ms | "
                    f"≤ {2 * period:.1f} ms | {'yes' if f['largest_gap'] <= 2 * period else '**no**'} |")
    return rows


def ticks_only(trace_path, out_dir, label):
    timers = timer_figures(read_trace(trace_path), out_dir)
    print(f"### {label}\n")
    print("| figure | value | goal | met |\n|---|---|---|---|")
    print("\n".join(timer_rows(timers)))
    print()


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "ticks":
        ticks_only(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "roll-dumps":
        roll_dumps(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "story":
        story(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
