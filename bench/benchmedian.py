"""Reads a Google Benchmark JSON report (--benchmark_format=json) from stdin and gives the
median real time of the repetitions of each named benchmark, so the comparison scripts agree
on what they compare."""
import json
import sys


def medians(*names):
    runs = json.load(sys.stdin)["benchmarks"]

    def median(name):
        times = sorted(r["real_time"] for r in runs
                       if r["run_name"].startswith(name) and r.get("run_type") == "iteration")
        return times[len(times) // 2]

    return [median(name) for name in names]
