#!/usr/bin/env python3
"""compare_traces.py [--all] REAL REPLAYED [TOLERANCE_MS]: the real game's trace against the replay
of its recording. The same lines in the same order (timer ticks, which only the real trace has, and
the replay's closing `end` aside), each line's time within the tolerance (20 ms by default). Prints
the first difference, or a summary with the largest time difference; exits 1 on a difference. With
--all, lines further apart than the tolerance are counted rather than ending the comparison."""
import sys


def lines(path, drop):
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, raw in enumerate(f, 1):
            time, _, rest = raw.rstrip("\n").partition(" ")
            if rest.split(" ", 1)[0] in drop:
                continue
            out.append((number, float(time), rest))
    return out


def main():
    args = sys.argv[1:]
    count_all = bool(args) and args[0] == "--all"
    if count_all:
        args = args[1:]
    real_path, replay_path = args[0], args[1]
    tolerance = float(args[2]) if len(args) > 2 else 20.0
    late = 0
    real = lines(real_path, {"tick"})
    replayed = lines(replay_path, {"end"})
    worst = (0.0, "")
    for i in range(max(len(real), len(replayed))):
        if i >= len(real) or i >= len(replayed):
            extra = replayed[i] if i >= len(real) else real[i]
            side = "the replay" if i >= len(real) else "the real game"
            print(f"FAIL: only {side} has line {extra[0]}: {extra[1]:.0f} {extra[2]}")
            return 1
        (rn, rt, rtext), (pn, pt, ptext) = real[i], replayed[i]
        if rtext != ptext:
            print(f"FAIL: line {rn} of the real trace and line {pn} of the replay differ:\n"
                  f"  real:   {rt:.0f} {rtext}\n  replay: {pt:.0f} {ptext}")
            return 1
        if abs(rt - pt) > worst[0]:
            worst = (abs(rt - pt), f"{rtext} (real {rt:.0f}, replay {pt:.0f})")
        if abs(rt - pt) > tolerance and count_all:
            late += 1
        elif abs(rt - pt) > tolerance:
            print(f"FAIL: {rtext}: real {rt:.0f} ms, replay {pt:.0f} ms, more than {tolerance:.0f} ms apart")
            return 1
    print(f"same {len(real)} lines; largest time difference {worst[0]:.0f} ms: {worst[1]}"
          + (f"; {late} more than {tolerance:.0f} ms apart" if count_all else ""))
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
