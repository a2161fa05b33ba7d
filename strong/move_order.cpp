// The Strong style's move ordering, as scores the shared selection reads: the
// table move, then captures that do not lose material (most valuable victim first,
// cheapest attacker first) and queen promotions, the two killer moves of the ply,
// the quiet moves by their history, the captures that lose material, and last the
// under-promotions.
#include <cstring>

#include "strong/search_thread.h"

namespace strong {

namespace {

constexpr int TABLE_MOVE_ORDER = 1 << 30;
constexpr int CAPTURE_ORDER = 1 << 28;
constexpr int QUIET_ORDER = 1 << 24;
constexpr int LOSING_CAPTURE_ORDER = 1 << 20;
// History scores stay within plus and minus this.
constexpr int HISTORY_LIMIT = 1 << 14;

// Moves a history score towards the limit by `bonus`, less the nearer it is.
inline void add_history(int& score, int bonus) {
    score += bonus - score * (bonus < 0 ? -bonus : bonus) / HISTORY_LIMIT;
}

// A Chess960 king may castle onto its own rook's square or stay on its own.
inline bool is_capture(const position& pos, const move_rec& move) {
    return move.castle == 0 && (pos.board[move.to]->type != EMPTY || move.ep_capture != 0);
}

inline int victim_value(const position& pos, const move_rec& move) {
    return evaluatePiece(move.ep_capture != 0 ? PAWN : pos.board[move.to]->type);
}

// The promotion's kind in 3 bits: none, queen, rook, bishop, knight.
constexpr int promotion_index(int code) {
    switch (code < 0 ? -code : code) {
        case QUEEN: return 1;
        case ROOK: return 2;
        case BISHOP: return 3;
        case KNIGHT: return 4;
        default: return 0;
    }
}

}  // namespace

// Castling has the top bit: a Chess960 king may castle to a square it could also
// step to.
std::uint16_t packed_move(const move_rec& move) {
    if (no_move(move)) return 0;
    const int castling = move.castle != 0 ? 1 << 15 : 0;
    return static_cast<std::uint16_t>(sq64(move.from) | sq64(move.to) << 6 | promotion_index(move.promote) << 12 |
                                      castling);
}

move_rec table_move(const position& pos) {
    const table_probe entry = shared_table.probe(pos.key);
    if (!entry.hit || entry.move == 0) return move_rec{};
    move_rec moves[MAX_MOVES_PER_PLY];
    const move_rec* const end = generate_moves(pos, moves);
    for (const move_rec* move = moves; move != end; ++move)
        if (packed_move(*move) == entry.move) return *move;
    return move_rec{};
}

bool search_thread::is_quiet(const move_rec& move) const { return !is_capture(pos, move) && move.promote == 0; }

void search_thread::order_moves(std::uint16_t table_move, bool captures_only) {
    const int ply = pos.ply;
    const int end = first_move[ply + 1];
    for (int i = first_move[ply]; i < end; ++i) {
        move_rec& move = move_list[i];
        if (table_move != 0 && packed_move(move) == table_move) {
            move.score = TABLE_MOVE_ORDER;
            continue;
        }
        const bool capture = is_capture(pos, move);
        if (move.promote != 0 && kind_of(move.promote) != QUEEN_KIND) {
            move.score = 0;
            continue;
        }
        if (capture || move.promote != 0) {
            const int attacker = kind_of(pos.board[move.from]->type);
            const int victim = capture ? victim_value(pos, move) : 0;
            const int promotion = move.promote != 0 ? evaluatePiece(move.promote) : 0;
            const int order = 8 * (victim + promotion) - attacker;
            // A capture by a piece worth more than its victim may lose material.
            const bool may_lose = capture && !captures_only && evaluatePiece(pos.board[move.from]->type) > victim;
            move.score = (may_lose && !exchange_at_least(pos, move, 0) ? LOSING_CAPTURE_ORDER : CAPTURE_ORDER) + order;
            continue;
        }
        if (captures_only) {
            move.score = 0;
        } else if (same_move(move, killers[ply][0])) {
            move.score = KILLER_ORDER + 1;
        } else if (same_move(move, killers[ply][1])) {
            move.score = KILLER_ORDER;
        } else {
            move.score = QUIET_ORDER + history[pos.side][sq64(move.from)][sq64(move.to)];
        }
    }
}

void search_thread::remember_refutation(const move_rec& move, int depth, const std::int32_t* tried, int tried_count) {
    const int ply = pos.ply;
    if (!same_move(move, killers[ply][0])) {
        killers[ply][1] = killers[ply][0];
        killers[ply][0] = move;
    }
    const int bonus = depth * depth < HISTORY_LIMIT / 4 ? depth * depth : HISTORY_LIMIT / 4;
    auto& side_history = history[pos.side];
    add_history(side_history[sq64(move.from)][sq64(move.to)], bonus);
    // The quiet moves searched before it failed to refute the node.
    for (int k = 0; k < tried_count; ++k) {
        const move_rec& failed = move_list[tried[k]];
        add_history(side_history[sq64(failed.from)][sq64(failed.to)], -bonus);
    }
}

void search_thread::age_move_order() {
    std::memset(killers, 0, sizeof killers);
    for (auto& side_history : history)
        for (auto& from : side_history)
            for (int& score : from) score /= 2;
}

void search_thread::clear_move_order() {
    std::memset(killers, 0, sizeof killers);
    std::memset(history, 0, sizeof history);
}

}  // namespace strong
