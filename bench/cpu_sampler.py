#!/usr/bin/env python3
"""cpu_sampler.py PID OUT [PERIOD_S]: every PERIOD_S (0.1 s) until PID ends, appends to OUT a line
`WALL_MS CPU_MS WAIT_MS`: the wall clock (ms since the epoch, as `date +%s%N` counts), the CPU time
the process has used so far and the time its threads have waited for a CPU while ready to run,
summed over its threads from their schedstat (nanoseconds), so short windows are not rounded to
the kernel's 10 ms ticks."""
import glob
import sys
import time


def cpu_and_wait_ms(pid):
    run = wait = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                fields = f.read().split()
                run, wait = run + int(fields[0]), wait + int(fields[1])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended between the listing and the read
    return run / 1e6, wait / 1e6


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
            run, wait = cpu_and_wait_ms(pid)
            f.write(f"{time.time() * 1000:.1f} {run:.3f} {wait:.3f}\n")
            f.flush()
            time.sleep(period)


if __name__ == "__main__":
    main()
