#!/usr/bin/env python3
"""rookery as OpenBench's worker builds and runs it, through the worker's own code
(../shared/tools/openbench-client): the Makefile's build ("make -j EXE=NAME"), then
its bench routine on that binary, one copy and three copies at once, which must all
finish within OpenBench's 60 s and give the same node count and a speed; and its
data generation, "genfens" run two processes at once, from the start position and
from a book.

Usage: openbench_worker.py PROJECT_DIRECTORY
Exit status: 0 pass, 1 fail, 77 skipped (the client, its Python module requests,
make or python-chess missing, and CI not set).
"""

import contextlib
import io
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import client_tools

SCRIPT = "openbench_worker"
CLIENT = os.environ.get("OPENBENCH_CLIENT", os.path.join(client_tools.SHARED_TOOLS, "openbench-client"))
# The name the worker gives a build: the engine's name and the commit's first digits.
BINARY = os.path.join("Engines", "rookery-0B0B0B0B")
BUILD_JOBS = 4
GENFENS_SEEDS = [1234567, 7654321]
GENFENS_EACH = 24

missing = []
if not os.path.isfile(os.path.join(CLIENT, "bench.py")):
    missing.append("OpenBench's client (the folder of OpenBench's worker, which holds bench.py): none at %s%s"
                   % (CLIENT, ", where OPENBENCH_CLIENT points" if "OPENBENCH_CLIENT" in os.environ else
                      ", beside the checkout (OPENBENCH_CLIENT names another folder)"))
if shutil.which("make") is None:
    missing.append("make (Debian package make)")
try:
    import requests  # noqa: F401
except ImportError:
    missing.append("the Python module requests, which the worker imports (Debian package python3-requests)")
try:
    import chess
except ImportError:
    missing.append(client_tools.python_chess_missing())
client_tools.require_tools(SCRIPT, missing)

sys.path.insert(0, CLIENT)
import utils  # noqa: E402  (the client's own modules, imported as its worker imports them)
import bench  # noqa: E402
import genfens  # noqa: E402


def kill_own_engines(name):
    """In place of the client's kill_process_by_name, which runs "pkill -f NAME" on a
    timeout: kills only the engines this test started, found as descendants of this
    process, by their process ids."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
    me = os.getpid()
    for pid in parents:
        ancestor = parents.get(pid, 0)
        while ancestor > 1 and ancestor != me:
            ancestor = parents.get(ancestor, 0)
        if ancestor != me:
            continue
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
                if os.path.basename(name).encode() not in cmdline.read():
                    continue
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


utils.kill_process_by_name = kill_own_engines


def build(project, work, results):
    """The worker's build: make -j EXE=NAME in the project, here with a build
    directory and the binary of the test's own."""
    os.makedirs(os.path.join(work, "Engines"))
    command = ["make", "-C", project, "-j", "EXE=%s" % os.path.join(work, BINARY),
               "BUILD_DIR=%s" % os.path.join(work, "build-make"), "JOBS=%d" % BUILD_JOBS]
    started = time.time()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=900)
    output = run.stdout.decode(errors="replace")
    built = run.returncode == 0 and os.access(os.path.join(work, BINARY), os.X_OK)
    if not results.check("make -j EXE=NAME", built, "status %d: %s" % (run.returncode, output[-2000:])):
        return False
    print("%s: built %s in %.0f s" % (SCRIPT, BINARY, time.time() - started), flush=True)
    return True


def run_benches(results):
    nodes_of_one = None
    for copies in (1, 3):
        started = time.time()
        try:
            speed, nodes = bench.run_benchmark(BINARY, copies, 1, nodes_of_one)
        except utils.OpenBenchBadBenchException as failure:
            results.check("bench, %d at once" % copies, False, failure.message)
            continue
        wall = time.time() - started
        print("%s: bench, %d at once: %d nodes, %d nps, %.1f s" % (SCRIPT, copies, nodes, speed, wall), flush=True)
        results.check("bench, %d at once: a few million nodes" % copies, nodes >= 1000000, "%d nodes" % nodes)
        results.check("bench, %d at once: a speed" % copies, speed > 0, "%d nps" % speed)
        if nodes_of_one is None:
            nodes_of_one = nodes


def generated_openings(book, output_path):
    # The routine draws a progress bar on standard output, which is of no use here.
    with open(output_path, "w") as output, contextlib.redirect_stdout(io.StringIO()):
        genfens.create_genfens_opening_book({
            "N": GENFENS_EACH, "threads": len(GENFENS_SEEDS), "seeds": GENFENS_SEEDS, "book": book,
            "extra": "", "engine": BINARY, "output": output,
        })
    with open(output_path) as output:
        return output.read().splitlines()


def check_openings(results, name, lines):
    results.check("%s: %d openings" % (name, len(lines)), len(lines) == GENFENS_EACH * len(GENFENS_SEEDS),
                  "%d lines" % len(lines))
    for line in lines:
        try:
            board, _ = chess.Board.from_epd(line)
        except ValueError as failure:
            results.check("%s: an opening python-chess reads" % name, False, "%s: %s" % (line, failure))
            continue
        over = board.outcome() is not None or not board.is_valid()
        results.check("%s: a valid opening with a move to play" % name, not over, line)
    results.check("%s: varied openings" % name, len(set(lines)) == len(lines), "%d distinct" % len(set(lines)))


def run_genfens(results):
    os.makedirs("Books")
    book = os.path.join("Books", "openings.epd")
    with open(book, "w") as epd:
        epd.write("rnbqkb1r/pppp1ppp/5n2/4p3/4P3/2N5/PPPP1PPP/R1BQKBNR w KQkq - hmvc 2; fmvn 3;\n"
                  "rnbqkbnr/pp2pppp/3p4/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3\n")
    for name, source in (("genfens from the start", "None"), ("genfens from a book", book)):
        try:
            first = generated_openings(source, "first.epd")
            again = generated_openings(source, "again.epd")
        except utils.OpenBenchFailedGenfensException as failure:
            results.check(name, False, failure.message)
            continue
        print("%s: %s: %d openings, e.g. %s" % (SCRIPT, name, len(first), first[0] if first else "none"), flush=True)
        check_openings(results, name, first)
        results.check("%s: the same openings for the same seeds" % name, sorted(first) == sorted(again),
                      "%d of %d the same" % (len(set(first) & set(again)), len(first)))


def main():
    if len(sys.argv) != 2:
        print("usage: openbench_worker.py PROJECT_DIRECTORY", file=sys.stderr)
        return 1
    project = os.path.abspath(sys.argv[1])
    results = client_tools.Results(SCRIPT)
    work = tempfile.mkdtemp(prefix="openbench_worker.")
    os.chdir(work)
    if build(project, work, results):
        run_benches(results)
        run_genfens(results)
    os.chdir("/")
    if not results.failures:
        shutil.rmtree(work)
    else:
        print("%s: files kept in %s" % (SCRIPT, work))
    results.finish()


if __name__ == "__main__":
    main()
