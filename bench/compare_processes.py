#!/usr/bin/env python3
"""Times whole processes against a peer in the same run.

Usage: compare_processes.py REPETITIONS GOAL OURS-LABEL OURS-COMMAND PEER-LABEL PEER-COMMAND

Both commands run through /bin/sh, interleaved, REPETITIONS times each, after
one warm-up run of each. Prints the median wall and processor time of each,
their ratios (goal: ours <= GOAL x the peer) and each one's peak memory; the
least processor time of each too, the figure a loaded machine disturbs least.

Both sides run on the same single processor (the last one this script may
use; QUARNEL_BENCH_PIN=0 lets them move): on a small virtual machine a process
with a second thread, as ours has for Ctrl-C, moved between processors costs
much more in some runs than in others. The least processor time is the figure
to read when the medians still differ from run to run.
"""
import os
import statistics
import subprocess
import sys
import time


PIN = os.environ.get("QUARNEL_BENCH_PIN", "1") != "0"
CPU = max(os.sched_getaffinity(0))


def pin():
    if PIN:
        os.sched_setaffinity(0, {CPU})


def run(command):
    start = time.perf_counter()
    child = subprocess.Popen(["/bin/sh", "-c", "exec " + command], preexec_fn=pin)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {command}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    repetitions, goal = int(sys.argv[1]), float(sys.argv[2])
    (ours, our_command), (peer, peer_command) = zip(sys.argv[3::2], sys.argv[4::2])
    runs = {ours: [], peer: []}
    for label, command in ((ours, our_command), (peer, peer_command)):
        run(command)
    for i in range(repetitions):
        order = ((ours, our_command), (peer, peer_command))
        for label, command in order if i % 2 == 0 else reversed(order):
            runs[label].append(run(command))
    median = {label: [statistics.median(r[k] for r in rows) for k in range(2)]
              for label, rows in runs.items()}
    fastest = {label: min(r[1] for r in rows) for label, rows in runs.items()}
    peak = {label: max(r[2] for r in rows) for label, rows in runs.items()}
    for label in (ours, peer):
        wall, cpu = median[label]
        print(f"{label:28s} {wall * 1e3:8.0f} ms wall {cpu * 1e3:8.0f} ms CPU "
              f"(least {fastest[label] * 1e3:.0f}) {peak[label]:7.1f} MiB peak")
    wall_ratio = median[ours][0] / median[peer][0]
    cpu_ratio = median[ours][1] / median[peer][1]
    least_ratio = fastest[ours] / fastest[peer]
    print(f"ratio {ours} / {peer}: {wall_ratio:.2f}x wall, {cpu_ratio:.2f}x CPU "
          f"(goal <= {goal}x; medians of {repetitions}); least CPU {least_ratio:.2f}x")
    print(f"load: {' '.join(open('/proc/loadavg').read().split()[:3])}; "
          + (f"both on processor {CPU}" if PIN else "not pinned"))


if __name__ == "__main__":
    main()
