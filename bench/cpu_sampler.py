#!/usr/bin/env python3
"""cpu_sampler.py PID OUT [PERIOD_S]: every PERIOD_S (0.1 s) until PID ends, appends to OUT a line
`WALL_MS CPU_MS`: the wall clock (ms since the epoch, as `date +%s%N` counts) and the CPU time the
process has used so far, summed over its threads from their schedstat (nanoseconds), so short
windows are not rounded to the kernel's 10 ms ticks."""
import glob
import sys
import time


def cpu_ms(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended between the listing and the read
    return total / 1e6


def main():
    pid, out = int(sys.argv[1]), sys.argv[2]
    period = float(sys.argv[3]) if len(sys.argv) > 3 else 0.1
    with open(out, "w") as f:
        while True:
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    if stat.read().split(") ")[1].startswith("Z"):
                        break
            except OSError:
                break
            f.write(f"{time.time() * 1000:.1f} {cpu_ms(pid):.3f}\n")
            f.flush()
            time.sleep(period)


if __name__ == "__main__":
    main()
