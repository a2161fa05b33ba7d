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
    follow_pv = 0;
}

void select_best(move_rec* moves, int from, int end) {
    int chosen = from;
    int best = -1;
    for (int k = from; k < end; ++k) {
        if (moves[k].score > best) {
            chosen = k;
            best = moves[k].score;
        }
    }
    if (chosen != from) {
        const move_rec held = moves[from];
        moves[from] = moves[chosen];
        moves[chosen] = held;
    }
}

void sort(int from) { select_best(move_list, from, first_move[ply + 1]); }
