// The accumulators of a search thread's line.
#include "strong/network/accumulator_stack.h"

#include <cassert>
#include <cstring>

#include "moves/position_moves.h"
#include "strong/network/network_store.h"

namespace strong {

void accumulator_stack::reset(const position& pos) {
    net_ = &network_in_force.weights();
    assert(pos.ply == 0);
    refresh_accumulator(pos, *net_, entries_[0].values);
    entries_[0].computed = true;
    entries_[0].half_move_clock = current_half_move_clock(pos);
}

const accumulator& accumulator_stack::current(const position& pos) {
    const int ply = pos.ply;
    assert(ply >= 0 && ply < ACCUMULATOR_PLIES);
    int computed = ply;
    while (!entries_[computed].computed) --computed;
    for (int p = computed + 1; p <= ply; ++p) {
        update_accumulator(entries_[p - 1].values, entries_[p].changes, *net_, entries_[p].values);
        entries_[p].computed = true;
    }
#ifndef NDEBUG
    // A fault of the incremental update stays in every accumulator computed from the
    // faulty one, so a sum from the pieces at one evaluation in DEBUG_CHECK_INTERVAL
    // finds it, at a fraction of the cost of a sum at each.
    if (++debug_evaluations_ % DEBUG_CHECK_INTERVAL == 0) {
        accumulator fresh;
        refresh_accumulator(pos, *net_, fresh);
        assert(std::memcmp(&fresh, &entries_[ply].values, sizeof fresh) == 0);
    }
#endif
    return entries_[ply].values;
}

}  // namespace strong
