/*
 * Orders moves lazily: each call to sort brings only the best remaining move forward, so a cutoff
 * saves ordering the rest.
 */
#include "search/search.h"

std::int16_t follow_pv;

void sort_pv() {
    const move_rec& wanted = pv[0][ply];
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (same_move(move_list[i], wanted)) {
            move_list[i].score += PV_BONUS;
            follow_pv = 1;
            return;
        }
    }
    // The previous line's move is not in this list, so deeper nodes stop looking for theirs.
    follow_pv = 0;
}

void select_best(move_rec* moves, int from, int end) {
    int chosen = from;
    // Only a score of at least 0 can be chosen; without one, slot from keeps its move.
    int best = -1;
    // Without a branch: which move scores best is seldom foreseeable.
    for (int k = from; k < end; ++k) {
        const int score = moves[k].score;
        const bool better = score > best;
        chosen = better ? k : chosen;
        best = better ? score : best;
    }
    if (chosen != from) {
        const move_rec held = moves[from];
        moves[from] = moves[chosen];
        moves[chosen] = held;
    }
}

void sort(int from) { select_best(move_list, from, first_move[ply + 1]); }
