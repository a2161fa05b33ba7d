#!/usr/bin/env python3
"""Nodes per second of UCI engines on the same positions (a benchmark, not a test).

    uci_speed.py [--movetime MS | --depth N[,N...]] [--fens FILE] [--add-fens FILE] [--setoption NAME:OPTION=VALUE ...]
                 "NAME=COMMAND ..." [...]

Each engine searches each position for MS milliseconds (default 5000) with Hash 16
and one thread, from a fresh "ucinewgame"; the nodes per second of its last "info"
line with nps are read. Prints, for each engine, the figure on every position and
the mean. --setoption sends the engine NAME an option after Hash and Threads, so
that one binary under two names compares its options ("--setoption
network:Evaluation=Network fitted=CMD network=CMD"). Pin the run with taskset to
compare engines on one core. The default positions are the 14 of rookery's engine
bench; --fens FILE takes a file's instead, --add-fens FILE adds a file's to them
(one FEN a line; blank lines and lines starting with # are skipped;
middlegame_positions.fen beside this script holds ten of rookery's own). The engines
take their turns position by position, so that a slow spell of the machine falls on
all of them.

With --depth N each engine searches each position to depth N ("go depth N") instead;
the time and the nodes of its last "info" line at depth N (the depth completed) are
read, and printed per position with their medians. --depth 12,16 searches to the
deepest of the depths named ("go depth 16") and reads each of them from the same
search's info lines; the nodes per second to the deepest (its nodes over its time)
are printed with them, per position and as a median.
"""
import argparse
import os
import re
import shlex
import subprocess
import sys

# The engine bench's positions, read from its source.
BENCH_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "frontend", "tools",
                            "suite_bench.cpp")
FEN = re.compile(r'"([^"]*/[^"]* [wb] [^"]*)"')


def bench_fens():
    with open(BENCH_SOURCE) as source:
        return FEN.findall(source.read())


def read_fens(path):
    with open(path) as lines:
        return [line.strip() for line in lines if line.strip() and not line.lstrip().startswith("#")]


def search(command, fen, limit, options, depths=()):
    engine = subprocess.Popen(shlex.split(command), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def wait_for(word):
        for line in engine.stdout:
            yield line
            if line.split()[:1] == [word]:
                return

    send("uci")
    for _ in wait_for("uciok"):
        pass
    send("setoption name Hash value 16")
    send("setoption name Threads value 1")
    for option, value in options:
        send("setoption name %s value %s" % (option, value))
    send("ucinewgame")
    send("isready")
    for _ in wait_for("readyok"):
        pass
    send("position fen " + fen)
    send("go " + limit)
    nps = None
    completed = {}
    for line in wait_for("bestmove"):
        words = line.split()
        if words[:1] != ["info"]:
            continue
        figures = {words[i]: words[i + 1] for i in range(len(words) - 1) if words[i + 1].isdigit()}
        if "nps" in figures:
            nps = int(figures["nps"])
        if "depth" in figures and int(figures["depth"]) in depths and "time" in figures and "nodes" in figures:
            completed[int(figures["depth"])] = (int(figures["time"]), int(figures["nodes"]))
    send("quit")
    engine.wait(timeout=10)
    return completed if depths else nps


def median(values):
    ordered = sorted(values)
    if not ordered:
        return 0
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--movetime", type=int, default=5000)
    parser.add_argument("--depth", help="time and nodes to complete depth N (or each of N,N...) instead")
    parser.add_argument("--fens")
    parser.add_argument("--add-fens")
    parser.add_argument("--setoption", action="append", default=[], help="NAME:OPTION=VALUE")
    parser.add_argument("engines", nargs="+", help="NAME=COMMAND")
    arguments = parser.parse_args()
    fens = bench_fens()
    if arguments.fens:
        fens = read_fens(arguments.fens)
    if arguments.add_fens:
        fens += read_fens(arguments.add_fens)
    depths = sorted({int(depth) for depth in arguments.depth.split(",")}) if arguments.depth else []
    options = {}
    for setting in arguments.setoption:
        engine, _, assignment = setting.partition(":")
        option, _, value = assignment.partition("=")
        options.setdefault(engine, []).append((option, value))
    limit = "depth %d" % depths[-1] if depths else "movetime %d" % arguments.movetime
    engines = [entry.partition("=") for entry in arguments.engines]
    results = {name: [] for name, _, _ in engines}
    for fen in fens:
        for name, _, command in engines:
            results[name].append(search(command, fen, limit, options.get(name, []), depths))
    for name, _, _ in engines:
        figures = results[name]
        if depths:
            deepest = depths[-1]

            def speed(figure):
                time, nodes = figure[deepest]
                return nodes * 1000 // max(time, 1)

            for depth in depths:
                done = [figure[depth] for figure in figures if depth in figure]
                print("%-12s depth %d: median %s ms, %s nodes (%d of %d positions)" %
                      (name, depth, median([t for t, _ in done]), median([n for _, n in done]), len(done), len(fens)))
            print("%-12s median %s nps to depth %d" %
                  (name, median([speed(figure) for figure in figures if deepest in figure]), deepest))
            for fen, figure in zip(fens, figures):
                shown = "  ".join("%8d ms %11d nodes" % figure[depth] if depth in figure else
                                  "    (depth %d not completed)" % depth for depth in depths)
                if deepest in figure:
                    shown += "  %8d nps" % speed(figure)
                print("    %s   %s" % (shown, fen))
        else:
            known = [figure for figure in figures if figure is not None]
            mean = sum(known) // len(known) if known else 0
            print("%-12s mean %9d nps   %s" % (name, mean, " ".join(str(figure) for figure in figures)))
        sys.stdout.flush()

if __name__ == "__main__":
    main()
