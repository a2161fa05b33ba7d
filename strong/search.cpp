// The Strong style's search: principal-variation search (the first move with the
// full window, the rest with a null window and searched again only when they beat
// it), with the table's move and bounds, draws by the rules, the endgame tables'
// verdict once a capture or pawn move has brought a line into them, mate-distance
// bounds, a check extension, the table move extended when no other move comes near
// its score (singular) and searched shallower when others beat the window too,
// reverse futility pruning and a null move, futility,
// late-move and losing-exchange pruning near the leaves, and late quiet moves
// searched shallower.
#include <algorithm>
#include <cmath>
#include <optional>

#include "strong/check_evasions.h"
#include "strong/search_thread.h"
#include "strong/table_entries.h"
#include "strong/tablebases/tablebases.h"

namespace strong {

namespace {

// A null move passes the turn: the side, the en-passant square and the hash change,
// nothing else. It makes no history record; the line clock starts again at 0 so
// that no repetition is looked for across it.
struct null_move_state {
    std::int32_t ep_location;
    std::uint32_t hash;
    std::uint64_t key;
};

null_move_state make_null_move(search_thread& thread) {
    position& pos = thread.pos;
    const null_move_state state{pos.ep_location, pos.hash, pos.key};
    if (pos.ep_location != 0) {
        pos.hash ^= ep_key(pos.ep_location);
        pos.key ^= ep_key64(pos.ep_location);
    }
    pos.ep_location = 0;
    pos.hash ^= hash_side;
    pos.key ^= side_key64;
    pos.side = static_cast<std::int16_t>(1 - pos.side);
    shared_table.prefetch(pos.key);
    // The child generates its moves after this ply's segment, whether or not this
    // node has generated its own yet.
    thread.first_move[pos.ply + 1] = thread.first_move[pos.ply];
    ++pos.ply;
    thread.accumulators.after_null_move(pos);
    thread.advance_line_clock(true);
    return state;
}

void take_back_null_move(position& pos, const null_move_state& state) {
    --pos.ply;
    pos.side = static_cast<std::int16_t>(1 - pos.side);
    pos.ep_location = state.ep_location;
    pos.hash = state.hash;
    pos.key = state.key;
}

// Whether the side to move has a piece other than pawns and the king: without one,
// passing is often the best it could do (zugzwang), and the null move proves nothing.
bool has_piece(const position& pos, int colour) {
    for (int i = 0; i < pos.piece_count[colour]; ++i) {
        const int kind = kind_of(pos.pieces[colour][i].type);
        if (kind != PAWN_KIND && kind != KING_KIND) return true;
    }
    return false;
}

inline bool is_mate_score(int score) { return score > MATE_THRESHOLD || score < -MATE_THRESHOLD; }

// Reverse futility: a node this close to the leaves whose static score beats beta
// by this much per ply of depth left is taken to hold.
constexpr int REVERSE_FUTILITY_DEPTH = 7;
constexpr int REVERSE_FUTILITY_MARGIN = 90;

constexpr int NULL_MOVE_DEPTH = 2;

// Singular extension: at this depth or more, a table move whose lower bound was
// found at most a few plies shallower is tested by a search of the other moves at
// half the depth against its value less a margin per ply. None reaching it makes
// the table move singular, worth a ply more; the others beating the window as well
// cut the node at once (several moves hold); the table move beating the window
// with the others near it is searched a ply shallower.
constexpr int SINGULAR_DEPTH = 7;
constexpr int SINGULAR_TABLE_DEPTH_GAP = 3;
constexpr int SINGULAR_MARGIN = 3;

// Near the leaves, quiet moves that cannot bring the static score up to alpha even
// with this margin per ply of depth left are not searched, and neither are the
// quiet moves after the first few.
constexpr int FUTILITY_DEPTH = 3;
constexpr int FUTILITY_MARGIN = 120;
constexpr int late_move_limit(int depth) { return 3 + depth * depth; }

// Near the leaves, moves that lose more than these margins per ply of depth left on
// the static exchange are not searched.
constexpr int LOSING_MOVE_DEPTH = 4;
constexpr int QUIET_LOSS_MARGIN = 60;
constexpr int CAPTURE_LOSS_MARGIN = 100;

// Late move reductions: quiet moves after the first few, at this depth or more, by
// plies that grow with the logarithms of both the depth left and the move's number,
// one less in a principal-variation node and fewer for a move the history likes.
constexpr int REDUCTION_DEPTH = 3;
constexpr int REDUCTION_AFTER = 3;
constexpr int REDUCTION_TABLE_SIZE = 64;

struct reduction_table {
    std::int8_t plies[REDUCTION_TABLE_SIZE][REDUCTION_TABLE_SIZE];
    reduction_table() {
        for (int depth = 0; depth < REDUCTION_TABLE_SIZE; ++depth)
            for (int number = 0; number < REDUCTION_TABLE_SIZE; ++number)
                plies[depth][number] = depth == 0 || number == 0
                                           ? 0
                                           : static_cast<std::int8_t>(0.7 + std::log(depth) * std::log(number) / 2.2);
    }
};
const reduction_table reductions;

int reduction(int depth, int legal, bool pv_node, int history_score) {
    int plies = reductions.plies[std::min(depth, REDUCTION_TABLE_SIZE - 1)][std::min(legal, REDUCTION_TABLE_SIZE - 1)];
    if (pv_node) --plies;
    plies -= history_score / 6000;
    // At least one ply, and the move keeps at least one ply of search of its own.
    return std::clamp(plies, 1, std::max(1, depth - 2));
}

}  // namespace

int search_thread::search(int depth, int alpha, int beta, bool null_move_allowed, std::uint16_t excluded) {
    const int ply = pos.ply;
    const bool excluding = excluded != 0;
    const bool pv_node = beta - alpha > 1;
    pv_length[ply] = ply;
    const bool checked = side_to_move_in_check(pos);
    if (ply > 0 && drawn_by_rule(checked)) return 0;
    if (ply > 0 && !pv_node) {
        // No line from here can score more than a mate by the next move, nor less
        // than being mated here. (A principal-variation node keeps its window, so
        // that a mate found in it makes the line.)
        if (MATE_SCORE - ply - 1 <= alpha) return alpha;
        if (-(MATE_SCORE - ply) >= beta) return beta;
    }
    // A side in check gets a ply more, as long as the line has room for it.
    if (checked && ply < MAX_LINE - 8) ++depth;
    if (depth <= 0) return quiescence(alpha, beta);

    clock_test();
    if (line_is_full()) {
        note_ply_reached();
        return evaluate();
    }

    const table_probe entry = shared_table.probe(pos.key);
    const bool found = entry.hit;
    if (found) audit_hit(pos);
    if (found && ply > 0 && !pv_node && !excluding) {
        int stored = 0;
        if (table_answers(entry, depth, alpha, beta, ply, stored)) {
            note_ply_reached();
            return stored;
        }
    }
    // A capture or pawn move that brought the line into the endgame tables ends it
    // with their verdict.
    if (int verdict_score = 0; !excluding && tablebases::probe_in_search(pos, depth, verdict_score)) {
        count_tablebase_hit();
        store(pos, verdict_score, NO_EVALUATION, depth, BOUND_EXACT, 0);
        return verdict_score;
    }
    const std::uint16_t table_move = ply == 0 && root_first_move != 0 ? root_first_move : found ? entry.move : 0;

    int static_score = NO_EVALUATION;
    if (!pv_node && !checked) static_score = found && entry.eval != NO_EVALUATION ? entry.eval : evaluate();
    if (!pv_node && !checked && !excluding && !is_mate_score(beta)) {
        if (depth <= REVERSE_FUTILITY_DEPTH && static_score - REVERSE_FUTILITY_MARGIN * depth >= beta) return beta;
        if (null_move_allowed && depth >= NULL_MOVE_DEPTH && static_score >= beta && has_piece(pos, pos.side)) {
            const int reduced = depth - 1 - (2 + depth / 4);
            const null_move_state state = make_null_move(*this);
            const int value = -search(reduced, -beta, -beta + 1, false);
            take_back_null_move(pos, state);
            if (value >= beta) return beta;
        }
    }

    // The table move's extension: +1 singular, -1 when other moves come near it and
    // it beats the window; the node ends here when the other moves beat it too.
    int table_move_extension = 0;
    if (ply > 0 && !excluding && depth >= SINGULAR_DEPTH && found && entry.move != 0 &&
        (entry.bound == BOUND_LOWER || entry.bound == BOUND_EXACT) &&
        entry.depth >= depth - SINGULAR_TABLE_DEPTH_GAP && ply < MAX_LINE - 8) {
        const int table_value = from_table(entry.value, ply);
        if (!is_mate_score(table_value)) {
            const int singular_beta = table_value - SINGULAR_MARGIN * depth;
            const int value = search((depth - 1) / 2, singular_beta - 1, singular_beta, false, entry.move);
            // That search was at this ply: its line is not this node's.
            pv_length[ply] = ply;
            if (value < singular_beta) table_move_extension = 1;
            else if (singular_beta >= beta) return beta;
            else if (table_value >= beta) table_move_extension = -1;
        }
    }

    generate_moves();
    std::optional<check_evasions> evasions;
    if (checked) evasions.emplace(pos);
    if (ply == 0) {
        drop_root_moves();
        root_now = {};
    }
    order_moves(table_move, false);
    const bool prune_quiet = !pv_node && !checked && depth <= FUTILITY_DEPTH && !is_mate_score(alpha);
    const bool futile = prune_quiet && static_score + FUTILITY_MARGIN * depth <= alpha;
    const bool prune_losing = !pv_node && !checked && depth <= LOSING_MOVE_DEPTH && !is_mate_score(alpha);
    int legal = 0;
    // The quiet moves searched here, by their index in the move stack (the ones pruned
    // or illegal are not), which a refutation's history penalty strikes.
    std::int32_t quiets_searched[MAX_MOVES_PER_PLY];
    int quiet_count = 0;
    table_bound bound = BOUND_UPPER;
    move_rec best{};
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        pick(i);
        const move_rec move = move_list[i];
        if (excluding && packed_move(move) == excluded) continue;
        const bool quiet = is_quiet(move);
        // Near the leaves, once a legal move is in hand, a move ordered below the
        // killers that loses material on its square by more than a margin (larger
        // for captures, which win something first) is not searched.
        if (prune_losing && legal > 0 && move.score < KILLER_ORDER &&
            !exchange_at_least(pos, move, quiet ? -QUIET_LOSS_MARGIN * depth : -CAPTURE_LOSS_MARGIN * depth))
            continue;
        if (checked && !evasions->may_evade(move)) {
            reorder_as_refused_capture(pos, move);
            continue;
        }
        if (!make_move(pos, move)) continue;
        // The child probes the table first: its bucket is on the way meanwhile.
        shared_table.prefetch(pos.key);
        accumulators.after_make(pos);
        ++legal;
        if (ply == 0) root_now = {move, legal};
        advance_line_clock(false);
        const bool gives_check = side_to_move_in_check(pos);
        // Pruned moves still count as legal: the node is not mated.
        if (prune_quiet && legal > 1 && quiet && !gives_check && (futile || legal > late_move_limit(depth))) {
            take_back(pos);
            continue;
        }

        // The root counts the nodes below each of its moves for the clock; no other ply does.
        const std::uint64_t nodes_before = ply == 0 ? nodes.load(std::memory_order_relaxed) : 0;
        int value;
        if (legal == 1) {
            const int extension = table_move_extension != 0 && packed_move(move) == entry.move ? table_move_extension : 0;
            value = -search(depth - 1 + extension, -beta, -alpha, true);
        } else {
            int reduced = 0;
            if (depth >= REDUCTION_DEPTH && legal > REDUCTION_AFTER && quiet && !checked && !gives_check &&
                move.score < KILLER_ORDER)
                reduced = reduction(depth, legal, pv_node, history[1 - pos.side][sq64(move.from)][sq64(move.to)]);
            value = -search(depth - 1 - reduced, -alpha - 1, -alpha, true);
            if (value > alpha && reduced > 0) value = -search(depth - 1, -alpha - 1, -alpha, true);
            if (value > alpha && value < beta) value = -search(depth - 1, -beta, -alpha, true);
        }
        take_back(pos);
        if (ply == 0) {
            const std::uint64_t below = nodes.load(std::memory_order_relaxed) - nodes_before;
            root_move_nodes[sq64(move.from)][sq64(move.to)] += below;
            root_nodes += below;
        }

        if (value < beta && quiet) quiets_searched[quiet_count++] = i;
        if (value <= alpha) continue;
        if (value >= beta) {
            if (quiet) remember_refutation(move, depth, quiets_searched, quiet_count);
            // The root keeps the move that beat its window, to play if time runs out.
            if (ply == 0) {
                record_pv(ply, move);
                root_score = value;
            }
            if (!excluding) store(pos, beta, static_score, depth, BOUND_LOWER, packed_move(move));
            return beta;
        }
        alpha = value;
        bound = BOUND_EXACT;
        best = move;
        record_pv(ply, move);
        if (ply == 0) root_score = value;
    }
    // Without the excluded move the node may have none: the others score nothing.
    if (legal == 0) return excluding ? alpha : checked ? -(MATE_SCORE - ply) : 0;
    if (excluding) return alpha;
    store(pos, alpha, static_score, depth, bound, bound == BOUND_EXACT ? packed_move(best) : table_move);
    return alpha;
}

}  // namespace strong
