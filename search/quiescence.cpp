#include "search/search.h"

// Fail-hard capture search over the material score; the side to move may stand pat.
// No test for check or mate here: a side in check may stand pat too.
int NegaMaxQuiescent(int alpha, int beta) {
    clock_test();
    note_ply_reached();
    pv_length[ply] = ply;
    if (line_is_full()) return evaluate();

    const int stand_pat = evaluate();
    if (stand_pat >= beta) return beta;
    if (stand_pat > alpha) alpha = stand_pat;

    generate_captures();
    if (follow_pv) sort_pv();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        sort(i);
        if (!make_move<keep_key::no>(move_list[i])) continue;
        const int value = -NegaMaxQuiescent(-beta, -alpha);
        take_back<keep_key::no>();
        if (value > alpha) {
            if (value >= beta) return beta;
            alpha = value;
            record_pv(ply, move_list[i]);
        }
    }
    return alpha;
}
