/*
 * Converts squares, piece codes and moves to text, and square characters back to numbers. A square
 * is row * 16 + file, both from 0, so e4 is 3 * 16 + 4 = 52. move_text joins the parts, each
 * overwriting the terminator of the one before.
 */
#include "display/util.h"
#include "moves/moves.h"

void convertLocation(int square, char* out) {
    out[0] = static_cast<char>('a' + (square & 15));
    out[1] = static_cast<char>('1' + (square >> 4));
    out[2] = '\0';
}

int convertAlgy(char rank_char, char file_char) {
    // '1' and 'a' need no case of their own, since the fallback 0 is already their value.
    const int row = rank_char >= '2' && rank_char <= '8' ? rank_char - '1' : 0;
    const int file = file_char >= 'b' && file_char <= 'h' ? file_char - 'a' : 0;
    return row * 16 + file;
}

namespace {
char piece_letter(int code) {
    // The sign gives only the colour; '\0' tells the callers to leave their buffer untouched.
    switch (code < 0 ? -code : code) {
        case PAWN: return 'p';
        case KNIGHT: return 'n';
        case KING: return 'k';
        case BISHOP: return 'b';
        case ROOK: return 'r';
        case QUEEN: return 'q';
        default: return '\0';
    }
}
}  // namespace

void convertPiece(int code, char* out) {
    const char letter = piece_letter(code);
    if (letter == '\0') return;
    out[0] = code > 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    out[1] = '\0';
}

void convertPiece2(int code, char* out) {
    const char letter = piece_letter(code);
    if (letter == '\0') return;
    out[0] = letter;
    out[1] = '\0';
}

// In Chess960 castling is written as the king taking its own rook: the king's
// destination may be a square it could step to, or its own.
void move_text(const move_rec& move, bool lower_case_promotion, char* out) {
    convertLocation(move.from, out);
    // The colour matters only for castling, where the king starts on its own back rank: row 0 is
    // White's.
    const int colour = (move.from >> 4) == 0 ? WHITE : BLACK;
    const bool king_takes_rook = chess960 && move.castle != 0;
    convertLocation(king_takes_rook ? castling_path_of(game, colour, move.castle).rook_from : move.to, out + 2);
    if (move.promote != 0) {
        if (lower_case_promotion) convertPiece2(move.promote, out + 4);
        else convertPiece(move.promote, out + 4);
    }
}
