"""Training positions files (RKPOS version 1, 32-byte records) read with numpy.

A file is a 16-byte header and whole records; a writer cut short mid-record leaves a
partial record at the end, which is ignored. The records are memory-mapped, so a
file of 100 M positions costs no memory until its records are read, a chunk at a
time, and decoded there into the active features of both perspectives.
"""
import os

import numpy as np

MAGIC = b"RKPOS\0\0\0"
VERSION = 1
HEADER_BYTES = 16
RECORD_BYTES = 32

RECORD = np.dtype([
    ("occupancy", "<u8"),
    ("pieces", "u1", (16,)),
    ("score", "<i2"),      # centipawns, White's view
    ("result", "u1"),      # 0 Black won, 1 draw, 2 White won
    ("side", "u1"),        # side to move: 0 White, 1 Black
    ("halfmove", "u1"),
    ("reserved", "u1"),
    ("fullmove", "<u2"),
])
assert RECORD.itemsize == RECORD_BYTES

# Feature indices run 0..767; NO_FEATURE pads a position's list to 32 entries.
FEATURES = 768
NO_FEATURE = FEATURES
MAX_PIECES = 32


class PositionsFileError(Exception):
    pass


def open_positions(path):
    """The records of one file, memory-mapped (a trailing partial record left out)."""
    size = os.path.getsize(path)
    if size < HEADER_BYTES:
        raise PositionsFileError(f"{path}: {size} bytes, shorter than the 16-byte header")
    with open(path, "rb") as stream:
        header = stream.read(HEADER_BYTES)
    if header[:8] != MAGIC:
        raise PositionsFileError(f"{path}: not a positions file (magic {header[:8]!r})")
    version, record_bytes = np.frombuffer(header[8:], dtype="<u4")
    if version != VERSION:
        raise PositionsFileError(f"{path}: version {version}, this trainer reads {VERSION}")
    if record_bytes != RECORD_BYTES:
        raise PositionsFileError(f"{path}: records of {record_bytes} bytes, expected {RECORD_BYTES}")
    count = (size - HEADER_BYTES) // RECORD_BYTES
    if count == 0:
        return np.zeros(0, dtype=RECORD)
    return np.memmap(path, dtype=RECORD, mode="r", offset=HEADER_BYTES, shape=(count,))


def write_positions(path, records):
    """A positions file of the given records (for fixtures and tests)."""
    with open(path, "wb") as stream:
        stream.write(MAGIC)
        stream.write(np.array([VERSION, RECORD_BYTES], dtype="<u4").tobytes())
        stream.write(np.ascontiguousarray(records, dtype=RECORD).tobytes())


# The lowest set bit's square of a u64 by a de Bruijn multiply: the top six bits of
# (bit * DE_BRUIJN) differ for each of the 64 single bits.
DE_BRUIJN = np.uint64(0x03F79D71B4CB0A89)
BIT_SQUARE = np.zeros(64, dtype=np.int16)
for _square in range(64):
    BIT_SQUARE[((1 << _square) * 0x03F79D71B4CB0A89 % (1 << 64)) >> 58] = _square


def pieces_and_squares(records):
    """Per record its pieces in square order: squares and pieces (colour * 8 + kind),
    both (n, 32) int16, and which of the 32 slots are filled, (n, 32) bool; a record of
    more than 32 pieces has its first 32 here (and is not sensible())."""
    n = len(records)
    occupancy = np.array(records["occupancy"], dtype=np.uint64)
    squares = np.zeros((n, MAX_PIECES), dtype=np.int16)
    filled = np.zeros((n, MAX_PIECES), dtype=bool)
    with np.errstate(over="ignore"):
        for slot in range(MAX_PIECES):
            lowest = occupancy & (~occupancy + np.uint64(1))
            filled[:, slot] = lowest != 0
            squares[:, slot] = BIT_SQUARE[(lowest * DE_BRUIJN) >> np.uint64(58)]
            occupancy ^= lowest
    packed = np.ascontiguousarray(records["pieces"])
    pieces = np.empty((n, MAX_PIECES), dtype=np.int16)
    pieces[:, 0::2] = packed & 15
    pieces[:, 1::2] = packed >> 4
    pieces[~filled] = 0
    squares[~filled] = 0
    return squares, pieces, filled, occupancy != 0


def sensible(pieces, filled, beyond, records):
    """Which records hold a sensible position: at most 32 pieces, known kinds, one king
    of each colour, a side to move and a result in range."""
    kinds_known = (~filled | ((pieces & 7) <= 5)).all(axis=1)
    one_king_each = ((filled & (pieces == 5)).sum(axis=1) == 1) & ((filled & (pieces == 13)).sum(axis=1) == 1)
    return (~beyond & kinds_known & one_king_each
            & (records["side"] <= 1) & (records["result"] <= 2))


def features(records):
    """The active features of the side to move's and the other side's perspectives,
    two (n, 32) int16 arrays padded with NO_FEATURE, and which records are sensible
    (the others' features are not to be used). Index for perspective P of a piece of
    colour C, kind K on square S: (C == P ? 0 : 384) + 64 K + (P white ? S : S ^ 56)."""
    squares, pieces, filled, beyond = pieces_and_squares(records)
    ok = sensible(pieces, filled, beyond, records)
    black = (pieces >> 3).astype(bool)
    kind_square = np.minimum(pieces & 7, 5) * np.int16(64)
    white_view = kind_square + squares
    white_view[black] += np.int16(384)
    black_view = kind_square + (squares ^ np.int16(56))
    black_view[~black] += np.int16(384)
    white_view[~filled] = NO_FEATURE
    black_view[~filled] = NO_FEATURE
    black_to_move = records["side"] == 1
    mover, other = white_view, black_view
    mover[black_to_move], other[black_to_move] = black_view[black_to_move], white_view[black_to_move]
    return mover, other, ok


def board_rows(records):
    """Per record the 64 squares' pieces, (n, 64) int8: -1 empty, else colour * 8 + kind."""
    squares, pieces, filled, _ = pieces_and_squares(records)
    board = np.full((len(records), 64), -1, dtype=np.int8)
    rows = np.nonzero(filled)[0]
    board[rows, squares[filled]] = pieces[filled]
    return board


def mover_labels(records):
    """The score (centipawns) and the result (1, 0.5, 0) from the side to move's view."""
    white_to_move = records["side"] == 0
    score = records["score"].astype(np.float32)
    result = records["result"].astype(np.float32) / 2
    return (np.where(white_to_move, score, -score).astype(np.float32),
            np.where(white_to_move, result, 1 - result).astype(np.float32))


class PositionSet:
    """Several files read one after another; each file's last `held_out` fraction is
    the validation part (positions are written game by game, so a file's tail holds
    whole games the training part never sees)."""

    def __init__(self, paths, held_out, counts=None):
        """counts: read only the first counts[i] records of file i (a resumed run
        reads what its start read, though a generator has been appending since)."""
        self.paths = list(paths)
        self.files = [open_positions(path) for path in self.paths]
        if counts is not None:
            for path, records, count in zip(self.paths, self.files, counts):
                if len(records) < count:
                    raise PositionsFileError(f"{path}: {len(records)} positions, fewer than the {count} "
                                             f"read before")
            self.files = [records[:count] for records, count in zip(self.files, counts)]
        self.counts = [len(records) for records in self.files]
        self.training_ranges = []
        self.validation_ranges = []
        for index, count in enumerate(self.counts):
            validation = int(count * held_out)
            self.training_ranges.append((index, 0, count - validation))
            self.validation_ranges.append((index, count - validation, count))

    def total(self, ranges):
        return sum(end - begin for _, begin, end in ranges)

    def blocks(self, ranges, block):
        """(file, begin, end) runs of at most `block` consecutive records covering ranges."""
        runs = []
        for index, begin, end in ranges:
            for start in range(begin, end, block):
                runs.append((index, start, min(start + block, end)))
        return runs

    def read(self, runs):
        """The records of the given runs, copied out of the maps, concatenated."""
        if not runs:
            return np.zeros(0, dtype=RECORD)
        return np.concatenate([np.asarray(self.files[index][begin:end]) for index, begin, end in runs])

    def chunks(self, ranges, chunk, block, rng):
        """The records of ranges in chunks of about `chunk` positions: the ranges cut into
        blocks of `block` consecutive records, the blocks in random order, a chunk made of
        several blocks and shuffled inside. With rng None: in order, unshuffled."""
        runs = self.blocks(ranges, block)
        if rng is not None:
            runs = [runs[i] for i in rng.permutation(len(runs))]
        per_chunk = max(1, chunk // block)
        for first in range(0, len(runs), per_chunk):
            records = self.read(runs[first:first + per_chunk])
            if rng is not None:
                records = records[rng.permutation(len(records))]
            yield records
