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

void sort(int from) {
    const int end = first_move[ply + 1];
    int chosen = from;
    int best = -1;
    for (int k = from; k < end; ++k) {
        if (move_list[k].score > best) {
            chosen = k;
            best = move_list[k].score;
        }
    }
    if (chosen != from) {
        const move_rec held = move_list[from];
        move_list[from] = move_list[chosen];
        move_list[chosen] = held;
    }
}
