// The Strong style's search: principal-variation search (the first move with the
// full window, the rest with a null window and searched again only when they beat
// it), with the table's move and bounds, draws by the rules, mate-distance bounds, a
// check extension, reverse futility pruning and a null move, futility and late-move
// pruning near the leaves, and late quiet moves searched shallower.
#include "strong/strong.h"

namespace strong {

namespace {

// A null move passes the turn: the side, the en-passant square and the hash change,
// nothing else. It makes no history record; the line clock starts again at 0 so
// that no repetition is looked for across it.
struct null_move_state {
    std::int32_t ep_location;
    std::uint32_t hash;
};

null_move_state make_null_move() {
    const null_move_state state{ep_location, hash};
    if (ep_location != 0) hash ^= ep_key(ep_location);
    ep_location = 0;
    hash ^= hash_side;
    side = static_cast<std::int16_t>(1 - side);
    // The child generates its moves after this ply's segment, whether or not this
    // node has generated its own yet.
    first_move[ply + 1] = first_move[ply];
    ++ply;
    advance_line_clock(true);
    return state;
}

void take_back_null_move(const null_move_state& state) {
    --ply;
    side = static_cast<std::int16_t>(1 - side);
    ep_location = state.ep_location;
    hash = state.hash;
}

// Whether the side to move has a piece other than pawns and the king: without one,
// passing is often the best it could do (zugzwang), and the null move proves nothing.
bool has_piece(int colour) {
    for (int i = 0; i < piece_count[colour]; ++i) {
        const int kind = kind_of(pieces[colour][i].type);
        if (kind != PAWN_KIND && kind != KING_KIND) return true;
    }
    return false;
}

inline bool is_mate_score(int score) { return score > MATE_THRESHOLD || score < -MATE_THRESHOLD; }

// Reverse futility: a node this close to the leaves whose static score beats beta
// by this much per ply of depth left is taken to hold.
constexpr int REVERSE_FUTILITY_DEPTH = 3;
constexpr int REVERSE_FUTILITY_MARGIN = 120;

constexpr int NULL_MOVE_DEPTH = 2;

// Near the leaves, quiet moves that cannot bring the static score up to alpha even
// with this margin per ply of depth left are not searched, and neither are the
// quiet moves after the first few.
constexpr int FUTILITY_DEPTH = 3;
constexpr int FUTILITY_MARGIN = 120;
constexpr int late_move_limit(int depth) { return 3 + depth * depth; }

// Late move reductions: quiet moves after the first few, at this depth or more.
constexpr int REDUCTION_DEPTH = 3;
constexpr int REDUCTION_AFTER = 3;

int reduction(int depth, int legal, bool pv_node) {
    int plies = 1;
    if (legal > 8 && depth >= 6) ++plies;
    if (!pv_node && legal > 16 && depth >= 8) ++plies;
    return plies;
}

}  // namespace

int search(int depth, int alpha, int beta, bool null_move_allowed) {
    const bool pv_node = beta - alpha > 1;
    pv_length[ply] = ply;
    const bool checked = side_to_move_in_check();
    if (ply > 0 && drawn_by_rule(checked)) return 0;
    if (ply > 0 && !pv_node) {
        // No line from here can score more than a mate by the next move, nor less
        // than being mated here. (A principal-variation node keeps its window, so
        // that a mate found in it makes the line.)
        if (MATE_SCORE - ply - 1 <= alpha) return alpha;
        if (-(MATE_SCORE - ply) >= beta) return beta;
    }
    // A side in check gets a ply more, as long as the line has room for it.
    if (checked && ply < MAX_PLY - 8) ++depth;
    if (depth <= 0) return quiescence(alpha, beta);

    clock_test();
    if (line_is_full()) {
        note_ply_reached();
        return evaluate();
    }

    if (ply > 0 && !pv_node) {
        int stored = 0;
        if (probe_hash(depth, alpha, beta, stored)) {
            note_ply_reached();
            return stored;
        }
    }
    const move_rec table_move = hash_move();

    const int static_score = !pv_node && !checked ? evaluate() : 0;
    if (!pv_node && !checked && !is_mate_score(beta)) {
        if (depth <= REVERSE_FUTILITY_DEPTH && static_score - REVERSE_FUTILITY_MARGIN * depth >= beta) return beta;
        if (null_move_allowed && depth >= NULL_MOVE_DEPTH && static_score >= beta && has_piece(side)) {
            const int reduced = depth - 1 - (2 + depth / 4);
            const null_move_state state = make_null_move();
            const int value = -search(reduced, -beta, -beta + 1, false);
            take_back_null_move(state);
            if (value >= beta) return beta;
        }
    }

    generate_moves();
    if (ply == 0) drop_excluded_root_moves();
    order_moves(table_move, false);
    const bool prune_quiet = !pv_node && !checked && depth <= FUTILITY_DEPTH && !is_mate_score(alpha);
    const bool futile = prune_quiet && static_score + FUTILITY_MARGIN * depth <= alpha;
    int legal = 0;
    int flag = HASH_ALPHA;
    move_rec best{};
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        sort(i);
        const move_rec move = move_list[i];
        const bool quiet = is_quiet(move);
        if (!make_move(move)) continue;
        ++legal;
        advance_line_clock(false);
        const bool gives_check = side_to_move_in_check();
        // Pruned moves still count as legal: the node is not mated.
        if (prune_quiet && legal > 1 && quiet && !gives_check && (futile || legal > late_move_limit(depth))) {
            take_back();
            continue;
        }

        int value;
        if (legal == 1) {
            value = -search(depth - 1, -beta, -alpha, true);
        } else {
            int reduced = 0;
            if (depth >= REDUCTION_DEPTH && legal > REDUCTION_AFTER && quiet && !checked && !gives_check &&
                move.score < KILLER_ORDER)
                reduced = reduction(depth, legal, pv_node);
            value = -search(depth - 1 - reduced, -alpha - 1, -alpha, true);
            if (value > alpha && reduced > 0) value = -search(depth - 1, -alpha - 1, -alpha, true);
            if (value > alpha && value < beta) value = -search(depth - 1, -beta, -alpha, true);
        }
        take_back();

        if (value <= alpha) continue;
        if (value >= beta) {
            if (quiet) remember_refutation(move, depth);
            // The root keeps the move that beat its window, to play if time runs out.
            if (ply == 0) {
                record_pv(ply, move);
                root_score = value;
            }
            RecordHash(depth, beta, HASH_BETA, move);
            return beta;
        }
        alpha = value;
        flag = HASH_EXACT;
        best = move;
        record_pv(ply, move);
        if (ply == 0) root_score = value;
    }
    if (legal == 0) return checked ? -(MATE_SCORE - ply) : 0;
    RecordHash(depth, alpha, flag, flag == HASH_EXACT ? best : table_move);
    return alpha;
}

}  // namespace strong
