/*
 * Prints the position as a diagram and a raw dump, both through the pointers in `board`, and as
 * each colour's list in `pieces`.
 */
#include <cstdio>

#include "display/util.h"

void showBoard() {
    char letter[2];
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            const int code = board[rank * 16 + file]->type;
            letter[0] = '.';
            letter[1] = '\0';
            if (code != EMPTY) convertPiece(code, letter);
            std::printf("%s", letter);
        }
        std::printf("\n");
    }
    // Zero is a1, never an en passant square, so it can stand for none.
    if (ep_location != 0) {
        char square[3];
        convertLocation(ep_location, square);
        std::printf("en passant at %s\n", square);
    }
    std::printf("\n");
}

void showPieces() {
    char letter[2];
    char square[3];
    const char* names[2] = {"White", "Black"};
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        std::printf("%s\n", names[colour]);
        for (int i = 0; i < piece_count[colour]; ++i) {
            // convertPiece leaves the buffer alone for a code that is no piece; without this the
            // previous letter would print again.
            letter[0] = '\0';
            convertPiece(pieces[colour][i].type, letter);
            convertLocation(pieces[colour][i].location, square);
            std::printf("%s(%s)\n", letter, square);
        }
    }
}

void showFullBoard() {
    for (int row = 7; row >= 0; --row) {
        // Covers the eight slots past the h-file too, so they must hold valid pointers.
        for (int slot = row * 16; slot < row * 16 + 16; ++slot)
            std::printf("%3d=%2d ", board[slot]->location, board[slot]->type);
        std::printf("\n");
    }
    std::printf("\n");
}
