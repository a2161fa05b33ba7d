// The Strong table's entries as the searches read and write them: mate scores
// relative to the node, the bounds an entry answers a window with, and the store.
#pragma once

#include <algorithm>

#include "strong/search_thread.h"
#include "strong/table_audit.h"
#include "strong/table.h"

namespace strong {

// No static evaluation was worked out for the entry (the side to move was in check,
// or the main search's node had an open window).
constexpr int NO_EVALUATION = -TABLE_EVAL_LIMIT - 1;

// Mate scores are kept relative to the node that stores them, so that an entry is
// right whatever ply it is found at again.
inline int to_table(int value, int ply) {
    if (value > MATE_THRESHOLD) return value + ply;
    if (value < -MATE_THRESHOLD) return value - ply;
    return value;
}
inline int from_table(int value, int ply) {
    if (value > MATE_THRESHOLD) return value - ply;
    if (value < -MATE_THRESHOLD) return value + ply;
    return value;
}

// Whether the entry answers a search of `depth` plies in the window (alpha, beta),
// and with what value: its exact value, alpha for an upper bound at or below alpha,
// beta for a lower bound at or above beta. Nothing it gives back claims more than a
// node with a legal move can score at this ply: at most a mate by its own next
// move, at least a mate by the opponent's reply.
inline bool table_answers(const table_probe& entry, int depth, int alpha, int beta, int ply, int& value) {
    if (entry.depth < depth) return false;
    const int highest = MATE_SCORE - ply - 1;
    const int lowest = -(MATE_SCORE - ply - 2);
    const int stored = std::clamp(from_table(entry.value, ply), lowest, highest);
    switch (entry.bound) {
        case BOUND_EXACT: value = stored; return true;
        case BOUND_UPPER:
            if (stored > alpha) return false;
            value = alpha;
            return true;
        case BOUND_LOWER:
            if (stored < beta) return false;
            value = beta;
            return true;
        default: return false;
    }
}

inline void store(const position& pos, int value, int evaluation, int depth, table_bound bound, std::uint16_t move) {
    const int kept_evaluation = evaluation == NO_EVALUATION
                                    ? NO_EVALUATION
                                    : std::clamp(evaluation, -TABLE_EVAL_LIMIT, TABLE_EVAL_LIMIT);
    shared_table.store(pos.key, to_table(value, pos.ply), kept_evaluation, depth, bound, move);
    audit_store(pos);
}

}  // namespace strong
