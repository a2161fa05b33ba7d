/*
 * Counts legal move sequences recursively, adding one at the last ply; a depth of 0 adds nothing.
 */
#include "search/search.h"

std::uint64_t perft;

void Perft(int depth) {
    if (depth == 0) return;
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (!make_move<keep_key::no>(move_list[i])) continue;
        if (depth == 1) ++perft;
        else Perft(depth - 1);
        take_back<keep_key::no>();
    }
}
