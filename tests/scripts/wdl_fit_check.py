#!/usr/bin/env python3
"""trainer/wdl_fit.py on a training-positions file made here from a known model: the
records read as the format gives them (White's view turned to the side to move's,
both sides' material, a trailing partial record left out), and the fit finding the
model's constants again.

Usage: wdl_fit_check.py
Exit status: 0 pass, 1 fail, 77 skipped (numpy missing and CI not set).
"""

import os
import struct
import sys
import tempfile

import client_tools

SCRIPT = "wdl_fit_check"

try:
    import numpy as np
except ImportError:
    client_tools.require_tools(SCRIPT, ["numpy (package python3-numpy)"])

sys.path.insert(0, os.path.join(client_tools.PROJECT, "trainer"))
import wdl_fit  # noqa: E402

# Nibbles: colour * 8 + kind (pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5).
WHITE_KING, BLACK_KING = 5, 13
WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN, BLACK_ROOK, BLACK_KNIGHT = 0, 8, 4, 11, 9

# The true model, with a and b linear in x = 2 m / 78 - 1.
TRUE_A = (150.0, -60.0)
TRUE_B = (110.0, 20.0)


def record(pieces, white_score, result, black_to_move):
    """The 32 bytes of a position given as {square: nibble}."""
    occupancy = 0
    nibbles = []
    for square in sorted(pieces):
        occupancy |= 1 << square
        nibbles.append(pieces[square])
    nibbles += [0] * (32 - len(nibbles))
    packed = bytes(nibbles[i] | nibbles[i + 1] << 4 for i in range(0, 32, 2))
    return struct.pack("<Q16shBBBBH", occupancy, packed, white_score, result, black_to_move, 0, 0, 1)


def board(white_pawns, black_pawns, white_queen, black_rook, black_knight):
    """Kings on e1 and e8 with pawns on the second and seventh ranks and the pieces asked for."""
    pieces = {4: WHITE_KING, 60: BLACK_KING}
    for k in range(white_pawns):
        pieces[8 + k] = WHITE_PAWN
    for k in range(black_pawns):
        pieces[48 + k] = BLACK_PAWN
    if white_queen:
        pieces[3] = WHITE_QUEEN
    if black_rook:
        pieces[56] = BLACK_ROOK
    if black_knight:
        pieces[62] = BLACK_KNIGHT
    return pieces, white_pawns + black_pawns + 9 * white_queen + 5 * black_rook + 3 * black_knight


def write_file(path, count, generator):
    """count records drawn from the true model, then half a record as a writer cut short leaves it.
    Returns the side to move's scores, materials and outcomes (0 win, 1 draw, 2 loss)."""
    layouts = [board(wp, bp, q, r, n) for wp in (0, 3, 8) for bp in (0, 5, 8)
               for q in (0, 1) for r in (0, 1) for n in (0, 1)]
    chosen = generator.integers(len(layouts), size=count)
    material = np.array([layouts[c][1] for c in chosen])
    x = 2.0 * material / 78 - 1.0
    a = TRUE_A[0] + TRUE_A[1] * x
    b = TRUE_B[0] + TRUE_B[1] * x
    score = np.rint(generator.normal(0, 300, size=count)).astype(int)
    win = 1 / (1 + np.exp(-(score - a) / b))
    loss = 1 / (1 + np.exp(-(-score - a) / b))
    draw_line = generator.random(count)
    outcome = np.where(draw_line < win, 0, np.where(draw_line < win + loss, 2, 1))
    black_to_move = generator.integers(2, size=count)
    with open(path, "wb") as stream:
        stream.write(b"RKPOS\0\0\0" + struct.pack("<II", 1, 32))
        for k in range(count):
            stm_win_is_white = black_to_move[k] == 0
            white_score = int(score[k]) if stm_win_is_white else -int(score[k])
            if outcome[k] == 1:
                result = 1
            else:
                white_won = (outcome[k] == 0) == stm_win_is_white
                result = 2 if white_won else 0
            stream.write(record(layouts[chosen[k]][0], white_score, result, int(black_to_move[k])))
        stream.write(record(layouts[0][0], 999, 2, 0)[:16])
    return score, material, outcome


def main():
    results = client_tools.Results(SCRIPT)
    generator = np.random.default_rng(7)
    count = 150000
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "made.rkp")
        score, material, outcome = write_file(path, count, generator)
        records = wdl_fit.read_records(path)
    results.check("whole records only", len(records) == count, f"{len(records)} records read of {count}")
    read_score, read_material, read_outcome = wdl_fit.decode(records)
    results.check("scores from the side to move's view", np.array_equal(read_score, score),
                  f"first scores {read_score[:5]} against {score[:5]}")
    results.check("material of both sides", np.array_equal(read_material, material),
                  f"first materials {read_material[:5]} against {material[:5]}")
    results.check("outcomes from the side to move's view", np.array_equal(read_outcome, outcome),
                  f"first outcomes {read_outcome[:5]} against {outcome[:5]}")

    model = wdl_fit.Model(1)
    theta, loss = model.fit(read_score, read_material, read_outcome)
    a_fitted, b_fitted = model.split(theta)
    for name, fitted, true in (("a", a_fitted, TRUE_A), ("b", b_fitted, TRUE_B)):
        results.check(f"{name}(x) found again", np.allclose(fitted, true, atol=6.0),
                      f"fitted {np.round(fitted, 1)} against {true}")
    blind = wdl_fit.Model(0)
    blind_theta, blind_loss = blind.fit(read_score, read_material, read_outcome)
    results.check("material lowers the log-loss", loss < blind_loss - 0.002,
                  f"{loss:.5f} with material, {blind_loss:.5f} without")
    results.finish()


if __name__ == "__main__":
    main()
