"""Times commands against each other the way our figures are taken: every round runs each
command once, the order alternating from round to round, at least seven rounds; prints the
median of each, the ratio of the first to the fastest of the others, and the load average at
the start and at the end ("noisy" when it was above the number of cores).

    interleaved.py [--rounds N] [--setup CMD] NAME=COMMAND NAME=COMMAND ...
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def load():
    return os.getloadavg()[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--setup", help="run once before each timed command (not timed)")
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()
    rounds = max(7, args.rounds)
    named = [c.split("=", 1) for c in args.commands]
    times = {name: [] for name, _ in named}
    cores = os.cpu_count() or 1
    start_load = load()
    for r in range(rounds):
        order = named if r % 2 == 0 else list(reversed(named))
        for name, command in order:
            if args.setup:
                subprocess.run(args.setup, shell=True, check=True)
            t0 = time.perf_counter()
            done = subprocess.run(command, shell=True, stdout=subprocess.DEVNULL)
            elapsed = time.perf_counter() - t0
            if done.returncode not in (0, 1):
                sys.exit(f"{name} failed with status {done.returncode}")
            times[name].append(elapsed)
    end_load = load()
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, _ in named:
        print(f"{name:>12}: median {medians[name] * 1000:9.1f} ms over {rounds} rounds")
    first = named[0][0]
    best_other = min((medians[n], n) for n, _ in named[1:])
    print(f"ratio {first} / {best_other[1]}: {medians[first] / best_other[0]:.2f}")
    noisy = max(start_load, end_load) > cores
    print(f"load {start_load:.2f} at the start, {end_load:.2f} at the end, {cores} cores"
          + ("  noisy" if noisy else ""))


if __name__ == "__main__":
    main()
