#!/usr/bin/env python3
"""Go and stop at random moments, many times over, with the Strong style's threads.

    go_stop_cycles.py ENGINE [--cycles N] [--threads T] [--seed S] [--answer-within SECONDS]

Each cycle sets a position from the openings file played on a few random legal
moves, starts a search ("go infinite", a clock, a fixed time or a depth), sends
"stop" after a random pause of 0 to 60 ms (sometimes a flood of them, sometimes
none, letting a short search end by itself), and reads the bestmove: it must come
within the time allowed after the stop and be legal in the position, as
python-chess (../shared/tools/python-chess) judges it. Every tenth cycle changes
Threads or Hash, or clears the table. A developer's check, not run by CTest; run it
on a ThreadSanitizer build to look for races (the engine's standard error is kept
and shown when it writes anything).
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "shared", "tools", "python-chess"))
import chess  # noqa: E402

OPENINGS = os.path.join(HERE, "..", "..", "..", "shared", "data", "openings-8ply.epd")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--cycles", type=int, default=1000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--answer-within", type=float, default=1.0)
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    with open(OPENINGS) as openings:
        starts = [" ".join(line.split()[:4]) + " 0 1" for line in openings if line.strip()]

    errors = tempfile.TemporaryFile(mode="w+")
    engine = subprocess.Popen([arguments.engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=errors, text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def read_until(prefix, deadline):
        while True:
            if time.monotonic() > deadline:
                raise SystemExit(f"no '{prefix}' in time")
            line = engine.stdout.readline()
            if not line:
                raise SystemExit(f"the engine ended before '{prefix}'")
            if line.startswith(prefix):
                return line.strip()

    send("uci")
    read_until("uciok", time.monotonic() + 10)
    send("setoption name Style value Strong")
    send(f"setoption name Threads value {arguments.threads}")
    send("isready")
    read_until("readyok", time.monotonic() + 30)

    slowest = 0.0
    for cycle in range(arguments.cycles):
        if cycle % 10 == 9:
            choice = rng.choice(["threads", "hash", "clear"])
            if choice == "threads":
                send(f"setoption name Threads value {rng.choice([1, 2, 4, arguments.threads])}")
            elif choice == "hash":
                send(f"setoption name Hash value {rng.choice([1, 16, 64])}")
            else:
                send("setoption name Clear Hash")
        board = chess.Board(rng.choice(starts))
        played = []
        for _ in range(rng.randrange(0, 6)):
            moves = list(board.legal_moves)
            if not moves:
                break
            move = rng.choice(moves)
            board.push(move)
            played.append(move.uci())
        if board.is_game_over():
            continue
        fen = board.root().fen()
        send(f"position fen {fen}" + (" moves " + " ".join(played) if played else ""))
        go = rng.choice(["go infinite", "go wtime 60000 btime 60000", "go movetime 5000", "go depth 30",
                         "go depth 2", "go movetime 20"])
        send(go)
        time.sleep(rng.uniform(0, 0.06))
        stops = rng.choice([1, 1, 1, 5, 0]) if go in ("go depth 2", "go movetime 20") else rng.choice([1, 1, 5])
        stopped = time.monotonic()
        for _ in range(stops):
            send("stop")
        line = read_until("bestmove", stopped + arguments.answer_within + (1.0 if stops == 0 else 0.0))
        slowest = max(slowest, time.monotonic() - stopped)
        move = chess.Move.from_uci(line.split()[1])
        if move not in board.legal_moves:
            raise SystemExit(f"cycle {cycle}: {line} is not legal in {board.fen()} ({go})")
    send("quit")
    status = engine.wait(timeout=10)
    errors.seek(0)
    error_text = errors.read()
    print(f"{arguments.cycles} cycles with {arguments.threads} threads: every bestmove legal, "
          f"the slowest {slowest * 1000:.0f} ms after the stop; exit status {status}")
    if error_text:
        print(error_text)
        raise SystemExit("the engine wrote to standard error")
    if status != 0:
        raise SystemExit(f"exit status {status}")


if __name__ == "__main__":
    main()
