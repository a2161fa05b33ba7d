#include "search/search.h"

int NegaMax(int depth, int alpha, int beta) {
    // The root always searches its moves, so that every iteration leaves a move to
    // play; below it the table answers whatever it can. A node answered here has no
    // line of its own to offer its parent.
    if (ply > 0) {
        const int stored = ProbeHash(depth, alpha, beta);
        if (stored != HASH_MISS) {
            note_ply_reached();
            pv_length[ply] = ply;
            return stored;
        }
    }

    if (depth == 0) {
        // The quiescence result is clamped to its window: store it with that bound.
        const int value = NegaMaxQuiescent(alpha, beta);
        const int flag = value >= beta ? HASH_BETA : value <= alpha ? HASH_ALPHA : HASH_EXACT;
        RecordHash(0, value, flag);
        return value;
    }

    clock_test();
    pv_length[ply] = ply;
    if (line_is_full()) return evaluate();

    generate_moves();
    const bool root = ply == 0;
    if (root) {
        drop_excluded_root_moves();
        root_move_number = 0;
    }
    if (follow_pv) sort_pv();
    // Every child probes the table at once. Near the leaves (depth 1 and 2) the
    // probes' memory reads dominate: the first move searched often refutes the
    // node, so fetch its slot alone; once it has not, fetch all the others' slots
    // together, so that their memory reads overlap.
    bool found_legal = false;
    int flag = HASH_ALPHA;
    const int first = first_move[ply];
    for (int i = first; i < first_move[ply + 1]; ++i) {
        sort(i);
        if (depth <= 2) {
            if (i == first) {
                prefetch_slot_after(move_list[i]);
            } else if (i == first + 1) {
                for (int k = i; k < first_move[ply + 1]; ++k) prefetch_slot_after(move_list[k]);
            }
        }
        if (!make_move<keep_key::no>(move_list[i])) continue;
        found_legal = true;
        if (root) {
            root_move_now = move_list[i];
            ++root_move_number;
        }
        const int value = -NegaMax(depth - 1, -beta, -alpha);
        take_back<keep_key::no>();
        if (value <= alpha) continue;
        if (value >= beta) {
            RecordHash(depth, beta, HASH_BETA);
            return beta;
        }
        alpha = value;
        flag = HASH_EXACT;
        if (ply == 0) root_score = value;
        record_pv(ply, move_list[i]);
    }
    if (found_legal) {
        RecordHash(depth, alpha, flag);
        return alpha;
    }

    // No legal move: checkmate or stalemate, decided by whether the side to move is
    // attacked.
    return in_check(side) ? -(MATE_SCORE - ply) : 0;
}
