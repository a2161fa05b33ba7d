// The Strong style's capture search: the side to move may stand pat on its static
// score, or try captures and promotions, best victims first; captures that lose
// material on the exchange, and those that cannot bring the score up to alpha even
// with a margin, are left out. A side in check may not stand pat: it tries every
// evasion, ordered as the main search orders its moves, and is mated without one.
// The table's entries answer a null window here as in the main search, give the
// static score and the move to try first, and keep what this search found at depth 0.
#include <optional>

#include "strong/check_evasions.h"
#include "strong/search_thread.h"
#include "strong/table_entries.h"

namespace strong {

namespace {

// What a capture may gain beyond its victim's value (a positional swing).
constexpr int DELTA_MARGIN = 200;

}  // namespace

int search_thread::quiescence(int alpha, int beta) {
    clock_test();
    note_ply_reached();
    const int ply = pos.ply;
    pv_length[ply] = ply;
    if (line_is_full()) return evaluate();

    const table_probe entry = shared_table.probe(pos.key);
    if (entry.hit) {
        audit_hit(pos);
        int stored = 0;
        if (beta - alpha == 1 && table_answers(entry, 0, alpha, beta, ply, stored)) return stored;
    }
    const bool checked = side_to_move_in_check(pos);
    int stand_pat = NO_EVALUATION;
    const int alpha_before = alpha;
    std::optional<check_evasions> evasions;
    if (checked) {
        generate_moves();
        evasions.emplace(pos);
    } else {
        stand_pat = entry.hit && entry.eval != NO_EVALUATION ? entry.eval : evaluate();
        if (stand_pat >= beta) return beta;
        if (stand_pat > alpha) alpha = stand_pat;
        generate_captures();
    }
    order_moves(entry.hit ? entry.move : 0, !checked);
    move_rec best{};
    int legal = 0;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        pick(i);
        const move_rec move = move_list[i];
        if (!checked && move.promote == 0) {
            const int victim = evaluatePiece(move.ep_capture != 0 ? PAWN : pos.board[move.to]->type);
            // No margin says what a capture is worth against a mate: one that mates
            // is never left out for it.
            if (alpha < MATE_THRESHOLD && stand_pat + victim + DELTA_MARGIN <= alpha) continue;
            if (evaluatePiece(pos.board[move.from]->type) > victim && !exchange_at_least(pos, move, 0)) continue;
        }
        // Most moves of a side in check leave it in check: those are known without
        // being made (the lists kept in the order make_move would leave them).
        if (checked && !evasions->may_evade(move)) {
            reorder_as_refused_capture(pos, move);
            continue;
        }
        if (!make_move(pos, move)) continue;
        // The child probes the table first: its bucket is on the way meanwhile.
        shared_table.prefetch(pos.key);
        accumulators.after_make(pos);
        ++legal;
        const int value = -quiescence(-beta, -alpha);
        take_back(pos);
        if (value > alpha) {
            if (value >= beta) {
                store(pos, beta, stand_pat, 0, BOUND_LOWER, packed_move(move));
                return beta;
            }
            alpha = value;
            best = move;
            record_pv(ply, move);
        }
    }
    if (checked && legal == 0) return -(MATE_SCORE - ply);
    const bool raised = alpha > alpha_before && !no_move(best);
    store(pos, alpha, stand_pat, 0, raised ? BOUND_EXACT : BOUND_UPPER, raised ? packed_move(best) : 0);
    return alpha;
}

}  // namespace strong
