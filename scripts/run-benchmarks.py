#!/usr/bin/env python3
"""Runs the benchmarks each in a process of its own and prints their ratios.

    python3 scripts/run-benchmarks.py [options] [build/bin/bench_NAME ...]

Without executables every build/bin/bench_* is run. Each benchmark (each name
that --benchmark_list_tests gives) runs alone in a fresh process, so that no
benchmark inherits the heap, caches or files of another, --repetitions times;
the table shows the median. A benchmark "<side>/<case>" is set beside its
peer "<peer>/<case>" (peers: Zint, Qt) and the ratio ours / peer is printed;
--pair OURS:PEER adds a pair by full names. Counters whose name holds "_per_"
(ratios the benchmark measures in its own run, not the rates per second)
are printed as they come.

bench_variable_records is not a Google Benchmark: it runs each of its sizes
in a process of its own already and is run as it is.

Options:
    --filter REGEX     only the benchmarks whose name matches
    --repetitions N    runs of each benchmark (default 3; the median counts)
    --cpus LIST        pin every run to these CPUs with taskset (e.g. 3-5)
"""

import argparse
import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys

PEERS = ("Zint", "Qt")
DEFAULT_PAIRS = [
    ("BM_ThroughPort/real_time", "BM_DirectToSocket/real_time"),
    ("BM_ThroughPort/real_time", "BM_DirectToSocket4096/real_time"),
]
NOT_GOOGLE_BENCHMARK = ("bench_variable_records",)


def command(exe, cpus, *args):
    prefix = ["taskset", "-c", cpus] if cpus and shutil.which("taskset") else []
    return prefix + [exe, *args]


def list_names(exe, cpus, pattern):
    out = subprocess.run(command(exe, cpus, "--benchmark_list_tests=true"), capture_output=True, text=True,
                         check=True).stdout
    names = [line.strip() for line in out.splitlines() if line.strip()]
    return [n for n in names if not pattern or re.search(pattern, n)]


def run_one(exe, cpus, name):
    """One run of one benchmark in its own process: (real time in ns, counters)."""
    out = subprocess.run(command(exe, cpus, "--benchmark_filter=^" + re.escape(name) + "$",
                                 "--benchmark_format=json"), capture_output=True, text=True, check=True).stdout
    for b in json.loads(out).get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("name") != name:
            continue
        if b.get("error_occurred"):
            return None, {"error": b.get("error_message", "")}
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        counters = {k: v for k, v in b.items()
                    if "_per_" in k and not k.endswith("_per_second") and isinstance(v, (int, float))}
        return b["real_time"] * scale, counters
    return None, {"error": "no result"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("executables", nargs="*")
    parser.add_argument("--filter", default="")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--pair", action="append", default=[])
    args = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    exes = args.executables or sorted(glob.glob(os.path.join(root, "build", "bin", "bench_*")))
    pairs = DEFAULT_PAIRS + [tuple(p.split(":", 1)) for p in args.pair]
    failed = False
    for exe in exes:
        base = os.path.basename(exe)
        print("== " + base, flush=True)
        if base in NOT_GOOGLE_BENCHMARK:
            failed |= subprocess.run(command(exe, args.cpus)).returncode != 0
            continue
        times = {}
        for name in list_names(exe, args.cpus, args.filter):
            runs, counters = [], {}
            for _ in range(max(1, args.repetitions)):
                t, c = run_one(exe, args.cpus, name)
                if t is None:
                    print("  %-48s %s" % (name, c.get("error")), flush=True)
                    failed = True
                    break
                runs.append((t, c))
            if len(runs) < max(1, args.repetitions):
                continue
            runs.sort(key=lambda r: r[0])
            median, counters = runs[len(runs) // 2]
            times[name] = median
            extra = "  ".join("%s=%.3g" % (k, statistics.median(r[1][k] for r in runs if k in r[1]))
                              for k in sorted(counters))
            print("  %-48s %12.3f ms  %s" % (name, median / 1e6, extra), flush=True)
        found = []
        for name, t in times.items():
            side, _, case = name.partition("/")
            if side in PEERS or not case:
                continue
            for peer in PEERS:
                if peer + "/" + case in times:
                    found.append((name, peer + "/" + case))
        found += [(a, b) for a, b in pairs if a in times and b in times]
        for ours, peer in found:
            print("  ratio %-42s %6.2fx  (against %s)" % (ours, times[ours] / times[peer], peer), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
