"""Measures ours against a reference the same way in every comparison script: the two are run
in turn, the order alternating each round (ours first in even rounds), for at least seven
rounds; prints the median of each, their ratio against the goal, the load average at the start
and at the end, and "noisy" when the load was above the number of cores.

A side is one of:
  "gbench:BINARY:NAME"  one run of the Google Benchmark NAME, whatever "/real_time" or
                        "/min_time:..." Google Benchmark adds to the name; its real time or, with
                        --rate, its bytes per second;
  "cmd:SHELL COMMAND"   the wall time of the command, the mean of --runs runs in each round;
  "out:SHELL COMMAND"   the figure the command prints on its last line (a time it measured
                        inside itself, a size), the mean of --runs runs in each round;
  "const:VALUE"         a fixed figure, for a goal set against a size rather than a program.

  interleave.py --title T --goal 1.5 [--rate] [--unit MB] [--rounds 7] [--runs 10]
                OURS_LABEL OURS REF_LABEL REF
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time


def gbench(binary, name, rate, extra):
    out = subprocess.run([binary, f"--benchmark_filter=^{name}(/|$)", "--benchmark_format=json",
                          *extra], capture_output=True, text=True, check=True).stdout
    run = [r for r in json.loads(out)["benchmarks"] if r.get("run_type", "iteration") == "iteration"][0]
    if rate:
        return run["bytes_per_second"] / 1e6
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


def command(cmd, runs):
    total = 0.0
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(cmd, shell=True, check=True, stdout=subprocess.DEVNULL)
        total += time.perf_counter() - start
    return total / runs * 1e3


def reported(cmd, runs):
    total = 0.0
    for _ in range(runs):
        out = subprocess.run(cmd, shell=True, check=True, capture_output=True, text=True).stdout
        total += float(out.strip().splitlines()[-1])
    return total / runs


def measure(spec, args):
    kind, _, rest = spec.partition(":")
    if kind == "gbench":
        binary, _, name = rest.partition(":")
        return gbench(binary, name, args.rate, args.gbench_arg or [])
    if kind == "cmd":
        return command(rest, args.runs)
    if kind == "out":
        return reported(rest, args.runs)
    if kind == "const":
        return float(rest)
    sys.exit(f"unknown side {spec!r}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--title", required=True)
    p.add_argument("--goal", type=float, required=True,
                   help="the ratio ours/reference at most (times) or at least (--rate)")
    p.add_argument("--rate", action="store_true", help="compare throughput (MB/s), higher is better")
    p.add_argument("--unit", help="what the figures are in (default: ms, or MB/s with --rate)")
    p.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", 7)))
    p.add_argument("--runs", type=int, default=10)
    p.add_argument("--gbench-arg", action="append")
    p.add_argument("ours_label")
    p.add_argument("ours")
    p.add_argument("ref_label")
    p.add_argument("ref")
    args = p.parse_args()
    args.rounds = max(args.rounds, 7)

    cores = os.cpu_count()
    start_load = os.getloadavg()[0]
    ours, ref = [], []
    for r in range(args.rounds):
        order = [(args.ours, ours), (args.ref, ref)]
        if r % 2:
            order.reverse()
        for spec, results in order:
            results.append(measure(spec, args))
    end_load = os.getloadavg()[0]

    a, b = statistics.median(ours), statistics.median(ref)
    unit = args.unit or ("MB/s" if args.rate else "ms")
    ratio = a / b
    met = ratio >= args.goal if args.rate else ratio <= args.goal
    print(f"{args.title}")
    print(f"  {args.ours_label:34s} median {a:10.2f} {unit}  (rounds: {', '.join(f'{x:.2f}' for x in ours)})")
    print(f"  {args.ref_label:34s} median {b:10.2f} {unit}  (rounds: {', '.join(f'{x:.2f}' for x in ref)})")
    print(f"  ratio {ratio:.2f}, goal {'>=' if args.rate else '<='} {args.goal:.2f}: {'met' if met else 'MISSED'}"
          f"  [{args.rounds} rounds, order alternating]")
    print(f"  load average: {start_load:.2f} at start, {end_load:.2f} at end ({cores} cores)"
          + ("  noisy" if max(start_load, end_load) > cores else ""))


if __name__ == "__main__":
    main()
