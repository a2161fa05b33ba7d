// The position as FEN text, the inverse of the reader for every position it accepts
// (clocks that no FEN can hold written as the nearest that can).
#include <string>

#include "display/util.h"
#include "moves/moves.h"
#include "position/data.h"

void board_letters(char (&letters)[64]) {
    char letter[2];
    for (int square = 0; square < 64; ++square) {
        letter[0] = '\0';
        convertPiece(board[(square / 8) * 16 + square % 8]->type, letter);
        letters[square] = letter[0];
    }
}

std::string fen_placement(const char (&letters)[64]) {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty_run = 0;
        for (int file = 0; file < 8; ++file) {
            const char letter = letters[rank * 8 + file];
            if (letter == '\0') {
                ++empty_run;
                continue;
            }
            if (empty_run > 0) text += static_cast<char>('0' + empty_run);
            empty_run = 0;
            text += letter;
        }
        if (empty_run > 0) text += static_cast<char>('0' + empty_run);
        if (rank > 0) text += '/';
    }
    return text;
}

namespace {

// Whether no other rook of the colour stands beyond the right's rook, on the far
// side from the king: the rook KQkq name in X-FEN.
bool outermost_rook(const castling_path& path, int rook) {
    const int step = path.rook_from > path.king_from ? 1 : -1;
    for (int square = path.rook_from + step; on_board(square) && (square >> 4) == (path.rook_from >> 4); square += step)
        if (board[square]->type == rook) return false;
    return true;
}

// The castling field: KQkq, or in Chess960 X-FEN, with the file of the rook for a
// right whose rook is not the outermost.
std::string castling_field() {
    static constexpr char names[4] = {'K', 'Q', 'k', 'q'};
    std::string field;
    for (int right = 0; right < 4; ++right) {
        if ((board_status & (1 << right)) == 0) continue;
        const castling_path& path = game.castling.paths[right];
        const int rook = right < 2 ? ROOK : -ROOK;
        if (!chess960 || outermost_rook(path, rook)) field += names[right];
        else field += static_cast<char>((right < 2 ? 'A' : 'a') + (path.rook_from & 7));
    }
    return field.empty() ? "-" : field;
}

}  // namespace

std::string position_fen() {
    char letters[64];
    board_letters(letters);
    std::string text = fen_placement(letters);
    text += side == WHITE ? " w " : " b ";
    text += castling_field();
    if (ep_location != 0) {
        char square[3];
        convertLocation(ep_location, square);
        text += std::string(" ") + square;
    } else {
        text += " -";
    }
    // A FEN read leniently may carry clocks no FEN can hold; what is written is valid.
    const int clock = current_half_move_clock();
    const int half_moves = clock < 0 ? 0 : clock;
    const int full_moves = full_move_number < 1 ? 1 : full_move_number;
    return text + " " + std::to_string(half_moves) + " " + std::to_string(full_moves);
}
