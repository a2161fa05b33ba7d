#!/usr/bin/env python3
"""Mean think time a move of each engine in a fastchess or cutechess PGN.

    move_times.py GAMES.pgn [...]

Reads the "{score/depth TIME}" comment after every move (TIME in seconds, as
fastchess writes it) and the White and Black tags, and prints for each engine its
moves, mean and longest time a move, and the games it lost on time.
"""
import re
import sys
from collections import defaultdict

TIME = re.compile(r"\{[^}]*?([0-9.]+)s\}")


def main():
    moves = defaultdict(int)
    total = defaultdict(float)
    longest = defaultdict(float)
    time_losses = defaultdict(int)
    for name in sys.argv[1:]:
        with open(name) as pgn:
            text = pgn.read()
        for game in re.split(r"\n(?=\[Event )", text):
            white = re.search(r'\[White "([^"]*)"\]', game)
            black = re.search(r'\[Black "([^"]*)"\]', game)
            if not white or not black:
                continue
            players = (white.group(1), black.group(1))
            body = game[game.rfind("]") + 1:]
            for index, found in enumerate(TIME.finditer(body)):
                player = players[index % 2]
                seconds = float(found.group(1))
                moves[player] += 1
                total[player] += seconds
                longest[player] = max(longest[player], seconds)
            result = re.search(r'\[Result "([^"]*)"\]', game)
            if "time" in game.lower() and re.search(r"(loses on time|Termination \"time forfeit\")", game):
                loser = players[0] if result and result.group(1) == "0-1" else players[1]
                time_losses[loser] += 1
    for player in sorted(moves):
        print(f"{player}: {moves[player]} moves, mean {total[player] / moves[player]:.3f} s, "
              f"longest {longest[player]:.3f} s, {time_losses[player]} games lost on time")


if __name__ == "__main__":
    main()
