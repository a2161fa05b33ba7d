"""FEN to the network's features (for the check positions), and a board back to a
FEN's first two fields (for looking at decoded records)."""
import numpy as np

from positions import MAX_PIECES, NO_FEATURE

LETTERS = "pnbrqk"


class FenError(Exception):
    pass


def parse(fen):
    """(board, side): board a list of 64 entries, None or colour * 8 + kind; side 0
    White, 1 Black."""
    fields = fen.split()
    if len(fields) < 2:
        raise FenError(f"not a FEN: {fen!r}")
    ranks = fields[0].split("/")
    if len(ranks) != 8:
        raise FenError(f"not eight ranks: {fen!r}")
    board = [None] * 64
    for row, text in enumerate(ranks):
        rank = 7 - row
        file = 0
        for char in text:
            if char.isdigit():
                file += int(char)
            elif char.lower() in LETTERS:
                if file > 7:
                    raise FenError(f"rank too long: {fen!r}")
                colour = 0 if char.isupper() else 1
                board[file + 8 * rank] = colour * 8 + LETTERS.index(char.lower())
                file += 1
            else:
                raise FenError(f"unknown piece {char!r}: {fen!r}")
        if file != 8:
            raise FenError(f"rank of {file} squares: {fen!r}")
    if fields[1] not in ("w", "b"):
        raise FenError(f"side to move {fields[1]!r}: {fen!r}")
    return board, (0 if fields[1] == "w" else 1)


def features(fen):
    """The side to move's and the other side's features, each a (32,) int16 array
    padded with NO_FEATURE, as positions.features() gives them for a record."""
    board, side = parse(fen)
    views = []
    for perspective in (side, 1 - side):
        active = []
        for square, piece in enumerate(board):
            if piece is None:
                continue
            colour, kind = piece >> 3, piece & 7
            active.append((0 if colour == perspective else 384) + kind * 64
                          + (square if perspective == 0 else square ^ 56))
        if len(active) > MAX_PIECES:
            raise FenError(f"more than {MAX_PIECES} pieces: {fen!r}")
        views.append(np.array(active + [NO_FEATURE] * (MAX_PIECES - len(active)), dtype=np.int16))
    return views[0], views[1]


def placement(board_row, side):
    """A FEN's piece placement and side to move from a decoded board row (-1 empty)."""
    ranks = []
    for rank in range(7, -1, -1):
        text, empty = "", 0
        for file in range(8):
            piece = int(board_row[file + 8 * rank])
            if piece < 0:
                empty += 1
                continue
            if empty:
                text, empty = text + str(empty), 0
            letter = LETTERS[piece & 7] if (piece & 7) <= 5 else "?"
            text += letter.upper() if piece < 8 else letter
        ranks.append(text + (str(empty) if empty else ""))
    return "/".join(ranks) + (" w" if side == 0 else " b")
