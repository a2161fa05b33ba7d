#!/usr/bin/env python3
"""Writes the placeholder default network, a hand-set stand-in until a trained one
replaces it: material (pawn 100, knight 319, bishop 331, rook 502, queen 947 cp),
a pawn's advance and a minor piece's nearness to the centre, a small tempo, and 230
units of small deterministic noise (so that every feature, on every square, has a
column of its own). Every weight is a whole number of quantisation steps, so the
float network and the quantised file agree but for the engine's final truncation.

Also writes NAME.check: "FEN<TAB>centipawns" lines, the float network's score of
positions of the perft suite (side to move's view), as the trainer writes beside
its networks.

    python3 make_placeholder_network.py [OUT.rknn] [POSITIONS.epd]
"""
import random
import struct
import sys

INPUTS, HIDDEN, QA, QB, SCALE = 768, 256, 255, 64, 400
KINDS = "pnbrqk"

def build():
    """Integer weights: feature[768][256] and bias[256] in steps of 1/QA, output[512]
    in steps of 1/QB, output bias in steps of 1/(QA*QA*QB)."""
    feature = [[0] * HIDDEN for _ in range(INPUTS)]
    bias = [0] * HIDDEN
    output = [0] * (2 * HIDDEN)
    unit = 0

    def own(kind, square):
        return kind * 64 + square  # a perspective's own piece, square as it sees it

    def pair(weight_of, value):
        # Two units, b + x and b - x with b = 128/QA: crelu(b + x)^2 - crelu(b - x)^2
        # = 4 b x while both stay in [0, 1], linear in x.
        nonlocal unit
        for sign in (1, -1):
            bias[unit] = 128
            for kind in range(6):
                for square in range(64):
                    w = weight_of(kind, square)
                    if w:
                        feature[own(kind, square)][unit] = sign * w
            output[unit] = sign * value
            output[HIDDEN + unit] = -sign * value
            unit += 1

    # Material: (kind, weight per piece, pairs, output weight).
    for kind, weight, pairs, value in ((0, 15, 2, 68), (1, 60, 2, 54), (2, 60, 2, 56), (3, 60, 2, 85),
                                       (4, 60, 3, 107)):
        for _ in range(pairs):
            pair(lambda k, s, kind=kind, weight=weight: weight if k == kind else 0, value)
    # A pawn's advance: 2/QA per rank past its second.
    pair(lambda k, s: 2 * (s // 8 - 1) if k == 0 else 0, 64)
    # Knights and bishops away from the edge: 10/QA per step.
    def centrality(square):
        rank, file = square // 8, square % 8
        return min(rank, 7 - rank, file, 7 - file)
    pair(lambda k, s: 10 * centrality(s) if k in (1, 2) else 0, 16)

    generator = random.Random(20270102)
    for u in range(unit, HIDDEN):
        bias[u] = generator.randint(-20, 20)
        for f in range(INPUTS):
            feature[f][u] = generator.randint(-8, 8)
        output[u] = generator.randint(-4, 4)
        output[HIDDEN + u] = generator.randint(-4, 4)
    output_bias = 10 * QA * QA * QB // SCALE  # a tempo of 10 cp
    return feature, bias, output, output_bias

def payload_bytes(feature, bias, output, output_bias):
    flat = [w for column in feature for w in column] + bias + output
    return struct.pack("<%dh" % len(flat), *flat) + struct.pack("<i", output_bias)

def fnv1a(data):
    h = 2166136261
    for byte in data:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h

def features(fen, perspective):
    board, side = fen.split()[:2]
    active = []
    rank, file = 7, 0
    for ch in board:
        if ch == "/":
            rank, file = rank - 1, 0
        elif ch.isdigit():
            file += int(ch)
        else:
            colour = 0 if ch.isupper() else 1
            square = rank * 8 + file
            active.append((0 if colour == perspective else 384) + KINDS.index(ch.lower()) * 64 +
                          (square if perspective == 0 else square ^ 56))
            file += 1
    return active, (0 if side == "w" else 1)

def float_score(fen, feature, bias, output, output_bias):
    _, side = features(fen, 0)
    total = output_bias / (QA * QA * QB)
    for half, perspective in enumerate((side, 1 - side)):
        active, _ = features(fen, perspective)
        for u in range(HIDDEN):
            a = (bias[u] + sum(feature[f][u] for f in active)) / QA
            c = min(max(a, 0.0), 1.0)
            total += c * c * output[half * HIDDEN + u] / QB
    return total * SCALE

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "default.rknn"
    positions = sys.argv[2] if len(sys.argv) > 2 else "../../../shared/data/perft-suite.epd"
    feature, bias, output, output_bias = build()
    payload = payload_bytes(feature, bias, output, output_bias)
    header = b"RKNN" + struct.pack("<9I", 1, INPUTS, HIDDEN, 1, QA, QB, SCALE, len(payload), fnv1a(payload))
    with open(out, "wb") as f:
        f.write(header + payload)
    with open(positions) as f:
        fens = [line.split(";")[0].strip() for line in f if line.strip()]
    with open(out + ".check", "w") as f:
        for fen in fens[::4]:
            f.write("%s\t%.3f\n" % (fen, float_score(fen, feature, bias, output, output_bias)))

if __name__ == "__main__":
    main()
