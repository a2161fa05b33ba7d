#include "display/util.h"
#include "search/search.h"

// A bare null-window search beside NegaMax: no quiescence, no table, no clock, no
// mate detection; it prints the history before each move it searches. Like the
// other searches it stops descending before the move history could overflow.
int NegaScout(int depth, int alpha, int beta) {
    if (depth <= 0) return evaluate();
    pv_length[ply] = ply;
    if (line_is_full()) return evaluate();

    int window_top = beta;
    generate_moves();
    if (follow_pv) sort_pv();
    // This node's first slot, kept aside: while a move is made, ply is the child's.
    const int first_slot = first_move[ply];
    for (int i = first_slot; i < first_move[ply + 1]; ++i) {
        sort(i);
        if (!make_move<keep_key::no>(move_list[i])) continue;
        showHistory();
        const int scout = -NegaScout(depth - 1, -window_top, -alpha);
        int best;
        if (scout > alpha && scout < beta && i > first_slot) {
            const int research = -NegaScout(depth - 1, -beta, -scout);
            best = research > scout ? research : scout;
        } else {
            best = alpha > scout ? alpha : scout;
        }
        take_back<keep_key::no>();
        if (best >= beta) return best;
        if (best > alpha) record_pv(ply, move_list[i]);
        alpha = best;
        window_top = alpha + 1;
    }
    return alpha;
}
