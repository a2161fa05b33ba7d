/*
 * Prints the principal variation, the game's moves and the generated moves to standard output,
 * reading the shared arrays without changing them and building the text in local buffers through
 * the notation helpers.
 */
#include <cstdio>

#include "display/util.h"
#include "search/search.h"

void showPV() { showLine(pv[0], pv_length[0]); }

void showLine(const move_rec* moves, int length) {
    char text[6];
    for (int i = 0; i < length; ++i) {
        const move_rec& move = moves[i];
        if (no_move(move)) {
            std::printf("-----\t");
            continue;
        }
        text[4] = '\0';
        move_text(move, true, text);
        std::printf("%s ", text);
    }
    std::printf("\n");
}

void showHistory() {
    // Before the first move not even the newline is printed.
    if (hply == 0) return;
    char from[3];
    char to[3];
    char letter[2];
    for (int i = 0; i < hply; ++i) {
        const hist_rec& record = move_hist_list[i];
        convertLocation(record.from, from);
        convertLocation(record.to, to);
        std::printf("%s%s%s", from, record.captured != 0 ? "x" : "-", to);
        if (record.promote != 0) {
            // convertPiece writes nothing for a code that is no piece, so the buffer is emptied
            // first lest an earlier letter be printed again.
            letter[0] = '\0';
            convertPiece(record.promote, letter);
            std::printf("(%s)", letter);
        }
        if (record.ep_capture != 0) std::printf(" ep");
        std::printf(";");
    }
    std::printf("\n");
}

void showGenMoves() {
    char from[3];
    char to[3];
    char letter[2];
    // The current ply's moves end where the next ply's begin, so first_move[ply + 1] must already
    // be set by move generation.
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        const move_rec& move = move_list[i];
        convertLocation(move.from, from);
        convertLocation(move.to, to);
        std::printf("%s-", from);
        std::printf("%s", to);
        if (move.promote != 0) {
            letter[0] = '\0';
            convertPiece(move.promote, letter);
            std::printf("(%s)", letter);
        }
        if (move.ep_capture != 0) std::printf(" ep");
        if (move.creating_ep != 0) std::printf(" [%d]", move.creating_ep);
        if (move.castle != 0) std::printf(" castle");
        std::printf("\n");
    }
    std::printf("----------------------------\n");
}
