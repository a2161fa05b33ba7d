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

std::string position_fen() {
    char letters[64];
    board_letters(letters);
    std::string text = fen_placement(letters);
    text += side == WHITE ? " w " : " b ";
    if (board_status & WHITE_KINGSIDE) text += 'K';
    if (board_status & WHITE_QUEENSIDE) text += 'Q';
    if (board_status & BLACK_KINGSIDE) text += 'k';
    if (board_status & BLACK_QUEENSIDE) text += 'q';
    if (board_status == 0) text += '-';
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
