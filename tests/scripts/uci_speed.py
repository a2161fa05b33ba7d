#!/usr/bin/env python3
"""Nodes per second of UCI engines on the same positions (a benchmark, not a test).

    uci_speed.py [--movetime MS] [--fens FILE] "NAME=COMMAND ..." [...]

Each engine searches each position for MS milliseconds (default 5000) with Hash 16
and one thread, from a fresh "ucinewgame"; the nodes per second of its last "info"
line with nps are read. Prints, for each engine, the figure on every position and
the mean. Pin the run with taskset to compare engines on one core. The default
positions are the 14 of rookery's engine bench.
"""
import argparse
import shlex
import subprocess
import sys

DEFAULT_FENS = [
    "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N1P/PP1P1PP1/RNBQR1K1 b - - 0 9",
    "r1bq1rk1/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PP3PPP/2RQKB1R w K - 0 8",
    "rn1qkb1r/1p3ppp/p2pbn2/4p3/4P3/1NN1BP2/PPP3PP/R2QKB1R b KQkq - 0 8",
    "r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "rnbqk2r/pp2nppp/4p3/2ppP3/3P2Q1/P1P5/2P2PPP/R1B1KBNR b KQkq - 2 7",
    "rn1qkbnr/pp3ppp/4p3/2ppPb2/3P4/4BN2/PPP1BPPP/RN1QK2R b KQkq - 1 6",
    "r1bqk2r/ppp1bppp/1nn5/4p3/8/2N2NP1/PP1PPPBP/R1BQ1RK1 w kq - 4 8",
    "r1bq1rk1/1pp2ppp/p1np1n2/2b1p3/P1B1P3/2PP1N2/1P3PPP/RNBQR1K1 b - - 2 8",
    "2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1",
    "r5k1/5ppp/1p6/p1pNn3/P1P5/1P4P1/5P1P/3R2K1 w - - 0 30",
    "8/3b1k2/1p3p2/p1pP2p1/P1P3P1/1P1B1K2/8/8 w - - 0 40",
    "8/5pk1/6p1/3R4/1r5P/6P1/5PK1/8 w - - 0 40",
    "8/5pk1/q5p1/7p/7P/4Q1P1/5PK1/8 w - - 0 50",
    "8/2k5/1pp5/p7/P1P5/1P3K2/8/8 w - - 0 45",
]


def search(command, fen, movetime):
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
    send("ucinewgame")
    send("isready")
    for _ in wait_for("readyok"):
        pass
    send("position fen " + fen)
    send("go movetime %d" % movetime)
    nps = None
    for line in wait_for("bestmove"):
        words = line.split()
        if words[:1] == ["info"] and "nps" in words:
            at = words.index("nps") + 1
            if at < len(words) and words[at].isdigit():
                nps = int(words[at])
    send("quit")
    engine.wait(timeout=10)
    return nps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--movetime", type=int, default=5000)
    parser.add_argument("--fens")
    parser.add_argument("engines", nargs="+", help="NAME=COMMAND")
    arguments = parser.parse_args()
    fens = DEFAULT_FENS
    if arguments.fens:
        with open(arguments.fens) as lines:
            fens = [line.strip() for line in lines if line.strip()]
    for entry in arguments.engines:
        name, _, command = entry.partition("=")
        figures = [search(command, fen, arguments.movetime) for fen in fens]
        known = [figure for figure in figures if figure is not None]
        mean = sum(known) // len(known) if known else 0
        print("%-12s mean %9d nps   %s" % (name, mean, " ".join(str(figure) for figure in figures)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
