// A search thread's accumulators, one per ply of its line. Entry p describes the
// position at ply p: the root's is computed from its pieces when a search starts;
// every other is written at the make that reaches its ply as the move's changes
// only, and computed from its parent the first time its position is evaluated
// (many positions never are: pruned moves, the table's answers, the score cache's).
// A take back needs nothing: the entries below the ply are its line's. A null move
// changes no piece.
#pragma once

#include <cassert>
#include <cstdint>

#include "strong/network/accumulator.h"

namespace strong {

// The plies of a search thread's line (strong/search_thread.h checks it is MAX_LINE).
constexpr int ACCUMULATOR_PLIES = 128;

class accumulator_stack {
public:
    // A search from the position starts, with the network in force.
    void reset(const position& pos);
    // make_move has made a move, or a null move passed, reaching pos.ply.
    void after_make(const position& pos) {
        assert(pos.ply > 0 && pos.ply < ACCUMULATOR_PLIES);
        entry& reached = entries_[pos.ply];
        reached.changes = changes_of_last_move(pos);
        reached.computed = false;
        reached.half_move_clock = irreversible(pos.history[pos.hply - 1]) ? 0 : entries_[pos.ply - 1].half_move_clock + 1;
    }
    void after_null_move(const position& pos) {
        assert(pos.ply > 0 && pos.ply < ACCUMULATOR_PLIES);
        entry& reached = entries_[pos.ply];
        reached.changes = move_changes{};
        reached.computed = false;
        reached.half_move_clock = entries_[pos.ply - 1].half_move_clock;
    }

    // The accumulator of the position at pos.ply, computed from the nearest computed
    // entry below it.
    const accumulator& current(const position& pos);
    // The half-move clock of the position at pos.ply (a null move does not count).
    int half_move_clock(const position& pos) const { return entries_[pos.ply].half_move_clock; }
    const network& weights() const { return *net_; }

private:
    struct entry {
        accumulator values;
        move_changes changes;  // from the entry below
        bool computed = false;
        std::int32_t half_move_clock = 0;
    };
    entry entries_[ACCUMULATOR_PLIES];
    const network* net_ = nullptr;
#ifndef NDEBUG
    // Debug builds check the accumulator of one evaluation in this many against a sum
    // from the position's pieces.
    static constexpr unsigned DEBUG_CHECK_INTERVAL = 8;
    unsigned debug_evaluations_ = 0;
#endif
};

}  // namespace strong
