#!/usr/bin/env python3
"""CPU time of morla's report against the tools it stands beside, measured side by side.

Each round runs every command once, in turn, so that a change of load meets them alike; each
figure is the median over the rounds of user + system CPU time of the child (wait4's rusage),
with the median wall time beside it.

  fixed start:  morla -s -h, printenv, python3 -c pass
  the report:   morla -s against bench/reference_checker.py (a Python checker that asks the
                file system once per distinct path), at 100, 1,000 and 10,000 variables

Usage (a Release build; pinned to two cores as the figures in README.md were):
  taskset -c 0,1 python3 bench/report_bench.py --morla build/release/morla [--runs 21]
  python3 bench/report_bench.py --morla build/test/morla --smoke   (the test suite's run)
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "reference_checker.py")


def environment(count, root):
    """count variables shaped like a desktop session's, grown: one in ten a list of six
    entries, two a single path, one a web address, the rest text; the paths come from a pool
    (half existing directories, half missing) of about one path per twenty variables, so that
    most are repeated as in PATH-like values."""
    pool_size = max(10, count // 20)
    pool = []
    for i in range(pool_size):
        if i % 2 == 0:
            folder = os.path.join(root, "d%d" % i)
            os.makedirs(folder, exist_ok=True)
            pool.append(folder)
        else:
            pool.append(os.path.join(root, "missing%d" % i))
    env = {
        "HOME": os.path.join(root, "home"),
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        "LANG": "C.UTF-8",
        "MORLA_SYSTEM_ENV_FILE": os.path.join(root, "environment"),
    }
    os.makedirs(env["HOME"], exist_ok=True)
    with open(env["MORLA_SYSTEM_ENV_FILE"], "w") as system:
        system.write('PATH="/usr/local/bin:/usr/bin:/bin"\n')
    for i in range(count - len(env)):
        name = "BENCH_VAR_%05d" % i
        kind = i % 10
        if kind == 0:
            env[name] = ":".join(pool[(i + k * 7) % pool_size] for k in range(6))
        elif kind in (1, 2):
            env[name] = pool[(i * 3) % pool_size] + ("/" if kind == 2 else "")
        elif kind == 3:
            env[name] = "https://example.invalid/%d" % i
        else:
            env[name] = "value number %d of the benchmark" % i
    return env


def run_once(argv, env):
    """(cpu seconds, wall seconds, exit status) of one run, its output thrown away."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, wall, child.returncode


def measure(cases, runs):
    """cases: name -> (argv, env, accepted exit statuses). Returns name -> (cpu, wall) medians."""
    cpu = {name: [] for name in cases}
    wall = {name: [] for name in cases}
    for _ in range(runs):
        for name, (argv, env, accepted) in cases.items():
            seconds, elapsed, status = run_once(argv, env)
            if status not in accepted:
                sys.exit("report_bench: %s ended with status %d" % (name, status))
            cpu[name].append(seconds)
            wall[name].append(elapsed)
    return {name: (statistics.median(cpu[name]), statistics.median(wall[name])) for name in cases}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--morla", required=True, help="the morla command of a Release build")
    parser.add_argument("--python", default=sys.executable,
                        help="the Python interpreter measured (default: this one)")
    parser.add_argument("--runs", type=int, default=21, help="rounds (default 21)")
    parser.add_argument("--sizes", default="100,1000,10000", help="numbers of variables")
    parser.add_argument("--smoke", action="store_true",
                        help="one round at 100 variables: that it all runs, no figures")
    args = parser.parse_args()
    runs = 1 if args.smoke else args.runs
    sizes = [100] if args.smoke else [int(size) for size in args.sizes.split(",")]
    morla = os.path.abspath(args.morla)
    affinity = sorted(os.sched_getaffinity(0))

    with tempfile.TemporaryDirectory(prefix="morla-bench-") as root:
        base = environment(0, os.path.join(root, "base"))
        fixed = measure({
            "morla -s -h": ([morla, "-s", "-h"], base, (0,)),
            "printenv": (["printenv"], base, (0,)),
            "python3 -c pass": ([args.python, "-c", "pass"], base, (0,)),
        }, runs)
        reports = {}
        for size in sizes:
            env = environment(size, os.path.join(root, "n%d" % size))
            # Missing single paths are errors: status 1 is the report's ordinary answer here.
            reports[size] = measure({
                "morla -s": ([morla, "-s"], env, (0, 1)),
                "reference_checker.py": ([args.python, CHECKER], env, (0,)),
            }, runs)

    print("%d round(s), CPUs %s, %s" % (runs, ",".join(map(str, affinity)), args.python))
    print("%-34s %12s %12s" % ("command", "CPU ms", "wall ms"))
    for name, (cpu, wall) in fixed.items():
        print("%-34s %12.2f %12.2f" % (name, cpu * 1000, wall * 1000))
    for size, figures in reports.items():
        for name, (cpu, wall) in figures.items():
            print("%-34s %12.2f %12.2f" % ("%s, %d variables" % (name, size), cpu * 1000,
                                           wall * 1000))

    def ratio(a, b):
        return a / b if b > 0 else float("nan")

    print("ratios of CPU time:")
    print("  morla -s -h / python3 -c pass:          %.2f" %
          ratio(fixed["morla -s -h"][0], fixed["python3 -c pass"][0]))
    print("  morla -s -h / printenv:                 %.2f" %
          ratio(fixed["morla -s -h"][0], fixed["printenv"][0]))
    for size, figures in reports.items():
        print("  morla -s / reference_checker.py, %5d: %.2f" %
              (size, ratio(figures["morla -s"][0], figures["reference_checker.py"][0])))


if __name__ == "__main__":
    main()
