#!/usr/bin/env python3
"""Stress run of the test suite: a test that fails only on a busy machine is a flake to fix.

    tools/stress-tests.py [--build DIR] [--suite N] [--runs M] [--copies K] [--load C]
                          [--select REGEX] [--labels REGEX] [--jobs J]

1. The whole suite N times in a row (ctest -j J), and
2. every test labelled gui, pulse or network (or matching --select) M times, K copies of it
   side by side, each copy with its environment, folder and time limit from ctest.

--load C runs C busy loops beside the whole run, as other work on a shared machine would
("--load 2x": two per core). Every process a test starts carries the run's mark
(SP_TEST_RUN); at the end any that is still there is named and ended, and fails the run.
The output of each failed run is kept in DIR/stress/; the exit status is 1 on any failure.
Defaults: the build in build/, N=10, M=50, K=12, J=4, no extra load.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time


def ctest_tests(build):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        for assignment in properties.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            env[name] = value
        tests.append({
            "name": test["name"],
            "command": test["command"],
            "env": env,
            "cwd": properties.get("WORKING_DIRECTORY", build),
            "timeout": float(properties.get("TIMEOUT", 1500)),
            "labels": properties.get("LABELS", []),
        })
    return tests


def run_once(test):
    """Runs one copy; answers (passed, output). A copy past its time is ended with its X and
    sound servers (its whole process group)."""
    with subprocess.Popen(test["command"], cwd=test["cwd"], env=test["env"],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, start_new_session=True) as process:
        try:
            output, _ = process.communicate(timeout=test["timeout"])
            return process.returncode == 0, output.decode(errors="replace")
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                output, _ = process.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                output, _ = process.communicate()
            return False, output.decode(errors="replace") + "\n*** timed out after %.0f s\n" % (
                test["timeout"])


def keep(log_dir, what, output):
    os.makedirs(log_dir, exist_ok=True)
    path = os.path.join(log_dir, re.sub(r"[^A-Za-z0-9_.-]", "_", what) + ".log")
    with open(path, "w") as out:
        out.write(output)
    return path


def stress_test(test, runs, copies, log_dir):
    failures = 0
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=copies) as pool:
        for number, (passed, output) in enumerate(pool.map(run_once, [test] * runs), 1):
            if not passed:
                failures += 1
                path = keep(log_dir, "%s.run%d" % (test["name"], number), output)
                print("  FAILED run %d of %s: %s" % (number, test["name"], path), flush=True)
    print("%-70s %3d/%d failed  %6.0f s" % (test["name"], failures, runs,
                                              time.monotonic() - started), flush=True)
    return failures


def run_suite(build, times, jobs, log_dir):
    failed_runs = 0
    for number in range(1, times + 1):
        started = time.monotonic()
        done = subprocess.run(["ctest", "-j", str(jobs), "--timeout", "300", "--output-on-failure"],
                              cwd=build, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        summary = [line for line in done.stdout.splitlines() if "tests passed" in line]
        print("suite run %d: %s  %.0f s" % (number, summary[-1] if summary else "no summary",
                                             time.monotonic() - started), flush=True)
        if done.returncode != 0:
            failed_runs += 1
            print("  " + keep(log_dir, "suite.run%d" % number, done.stdout + done.stderr),
                  flush=True)
    return failed_runs


# One busy loop: it ends by itself once the stress run that started it is gone.
BUSY_LOOP = """import os
parent = os.getppid()
while os.getppid() == parent:
    for _ in range(200000):
        pass
"""


def start_load(count):
    return [subprocess.Popen([sys.executable, "-c", BUSY_LOOP], stdin=subprocess.DEVNULL,
                             start_new_session=True) for _ in range(count)]


def load_count(text):
    """"C" busy loops, or "Nx": N per core."""
    if text.endswith("x"):
        return round(float(text[:-1]) * os.cpu_count())
    return int(text)


def left_running(mark):
    """Processes (other than this one) whose environment carries the run's mark: pid, command."""
    left = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as environ:
                if ("SP_TEST_RUN=" + mark).encode() not in environ.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
            left.append((int(pid), command))
        except OSError:
            pass
    return left


def end_left_running(mark):
    """Names and ends what the run's tests left running; answers how many there were."""
    left = left_running(mark)
    for pid, command in left:
        print("  left running by a test, now ended: %d %s" % (pid, command), flush=True)
        for sig in (signal.SIGTERM, signal.SIGCONT):
            try:
                os.kill(pid, sig)
            except OSError:
                pass
    if left:
        time.sleep(2)
        for pid, _ in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
    return len(left)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--suite", type=int, default=10, help="whole-suite runs in a row")
    parser.add_argument("--runs", type=int, default=50, help="runs of each stressed test")
    parser.add_argument("--copies", type=int, default=12, help="copies side by side")
    parser.add_argument("--jobs", type=int, default=4, help="ctest -j for the suite runs")
    parser.add_argument("--load", type=load_count, default=0,
                        help="busy loops alongside (C, or Nx for N per core)")
    parser.add_argument("--labels", default="^(gui|pulse|network)$",
                        help="labels of the tests to stress")
    parser.add_argument("--select", default=None, help="names of the tests to stress (regex)")
    args = parser.parse_args()
    # The tests start with the terminal's signals at their default, as ctest starts them: a
    # shell starts a job in its background with SIGINT and SIGQUIT ignored, and a test of
    # Ctrl-C would then see the program keep the ignored signal, as it does by design.
    for sig in (signal.SIGINT, signal.SIGQUIT):
        if signal.getsignal(sig) == signal.SIG_IGN:
            signal.signal(sig, signal.SIG_DFL)
    build = os.path.abspath(args.build)
    log_dir = os.path.join(build, "stress")
    shutil.rmtree(log_dir, ignore_errors=True)

    load = start_load(args.load)
    mark = "stress-tests-%d-%d" % (os.getpid(), time.time_ns())
    os.environ["SP_TEST_RUN"] = mark
    print("load: %d busy loops on %d cores" % (args.load, os.cpu_count()), flush=True)
    try:
        failures = run_suite(build, args.suite, args.jobs, log_dir) if args.suite else 0
        for test in ctest_tests(build):
            chosen = (re.search(args.select, test["name"]) if args.select else
                      any(re.search(args.labels, label) for label in test["labels"]))
            if chosen and args.runs:
                failures += stress_test(test, args.runs, args.copies, log_dir)
    finally:
        for loop in load:
            loop.kill()
            loop.wait()
    left = end_left_running(mark)
    if left:
        print("%d processes were left running by the tests" % left, flush=True)
        failures += left
    print("stress run: %s" % ("no failures" if not failures else "%d failures, logs in %s" %
                              (failures, log_dir)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
