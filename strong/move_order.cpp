// The Strong style's move ordering, as scores the shared selection sort reads: the
// table move, then captures that do not lose material (most valuable victim first,
// cheapest attacker first) and queen promotions, the two killer moves of the ply,
// the quiet moves by their history, the captures that lose material, and last the
// under-promotions.
#include <cstring>

#include "strong/strong.h"

namespace strong {

namespace {

constexpr int TABLE_MOVE_ORDER = 1 << 30;
constexpr int CAPTURE_ORDER = 1 << 28;
constexpr int QUIET_ORDER = 1 << 24;
constexpr int LOSING_CAPTURE_ORDER = 1 << 20;
// History scores stay within plus and minus this.
constexpr int HISTORY_LIMIT = 1 << 14;

move_rec killers[MAX_PLY][2];
int history[2][64][64];

inline int& history_of(const move_rec& move) { return history[side][sq64(move.from)][sq64(move.to)]; }

// Moves a history score towards the limit by `bonus`, less the nearer it is.
inline void add_history(int& score, int bonus) {
    score += bonus - score * (bonus < 0 ? -bonus : bonus) / HISTORY_LIMIT;
}

inline bool is_capture(const move_rec& move) { return board[move.to]->type != EMPTY || move.ep_capture != 0; }

inline int victim_value(const move_rec& move) {
    return evaluatePiece(move.ep_capture != 0 ? PAWN : board[move.to]->type);
}

}  // namespace

bool is_quiet(const move_rec& move) { return !is_capture(move) && move.promote == 0; }

void order_moves(const move_rec& table_move, bool captures_only) {
    const int end = first_move[ply + 1];
    for (int i = first_move[ply]; i < end; ++i) {
        move_rec& move = move_list[i];
        if (!no_move(table_move) && same_move(move, table_move)) {
            move.score = TABLE_MOVE_ORDER;
            continue;
        }
        const bool capture = is_capture(move);
        if (move.promote != 0 && kind_of(move.promote) != QUEEN_KIND) {
            move.score = 0;
            continue;
        }
        if (capture || move.promote != 0) {
            const int attacker = kind_of(board[move.from]->type);
            const int victim = capture ? victim_value(move) : 0;
            const int promotion = move.promote != 0 ? evaluatePiece(move.promote) : 0;
            const int order = 8 * (victim + promotion) - attacker;
            // A capture by a piece worth more than its victim may lose material.
            const bool may_lose = capture && !captures_only && evaluatePiece(board[move.from]->type) > victim;
            move.score = (may_lose && exchange_value(move) < 0 ? LOSING_CAPTURE_ORDER : CAPTURE_ORDER) + order;
            continue;
        }
        if (captures_only) {
            move.score = 0;
        } else if (same_move(move, killers[ply][0])) {
            move.score = KILLER_ORDER + 1;
        } else if (same_move(move, killers[ply][1])) {
            move.score = KILLER_ORDER;
        } else {
            move.score = QUIET_ORDER + history_of(move);
        }
    }
}

void remember_refutation(const move_rec& move, int depth) {
    if (!same_move(move, killers[ply][0])) {
        killers[ply][1] = killers[ply][0];
        killers[ply][0] = move;
    }
    const int bonus = depth * depth < HISTORY_LIMIT / 4 ? depth * depth : HISTORY_LIMIT / 4;
    add_history(history_of(move), bonus);
    // The quiet moves tried before it failed to refute the node.
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        const move_rec& tried = move_list[i];
        if (same_move(tried, move)) break;
        if (is_quiet(tried)) add_history(history_of(tried), -bonus);
    }
}

void clear_move_order() {
    std::memset(killers, 0, sizeof killers);
    std::memset(history, 0, sizeof history);
}

}  // namespace strong
