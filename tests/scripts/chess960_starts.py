#!/usr/bin/env python3
"""Chess960 start positions by their number in the standard numbering scheme (0 to 959;
518 is the position of standard chess), as EPD lines with Shredder-FEN castling.

usage: chess960_starts.py [N ...]    the positions numbered N (default: all 960)
       chess960_starts.py --every K  every K-th position, from 0
"""
import sys

KNIGHT_PAIRS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]


def back_rank(number):
    rank = [None] * 8
    number, light = divmod(number, 4)
    rank[2 * light + 1] = "B"
    number, dark = divmod(number, 4)
    rank[2 * dark] = "B"
    number, queen = divmod(number, 6)
    empty = [f for f in range(8) if rank[f] is None]
    rank[empty[queen]] = "Q"
    empty = [f for f in range(8) if rank[f] is None]
    for index in KNIGHT_PAIRS[number]:
        rank[empty[index]] = "N"
    empty = [f for f in range(8) if rank[f] is None]
    for file, piece in zip(empty, "RKR"):
        rank[file] = piece
    return "".join(rank)


def start_fen(number):
    rank = back_rank(number)
    rooks = [f for f, piece in enumerate(rank) if piece == "R"]
    files = "".join("abcdefgh"[f] for f in reversed(rooks))
    castling = files.upper() + files
    return f"{rank.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{rank} w {castling} - 0 1"


def main(arguments):
    if arguments[:1] == ["--every"] and len(arguments) == 2:
        numbers = range(0, 960, int(arguments[1]))
    elif arguments and all(a.isdigit() and int(a) < 960 for a in arguments):
        numbers = [int(a) for a in arguments]
    elif not arguments:
        numbers = range(960)
    else:
        sys.exit(__doc__)
    for number in numbers:
        print(start_fen(number))


if __name__ == "__main__":
    assert back_rank(518) == "RNBQKBNR"
    main(sys.argv[1:])
