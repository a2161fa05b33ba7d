// Turning a clock into limits for the search.
#include <algorithm>

#include "frontend/common/time_plan.h"
#include "frontend/frontend.h"
#include "moves/moves.h"
#include "search/search.h"

std::int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;

namespace {

// When the interface gives no "movestogo": the moves the rest of the game is budgeted
// for.
constexpr std::int64_t SUDDEN_DEATH_MOVES = 50;

}  // namespace

search_plan plan_search(const go_request& request, int colour_to_move) {
    search_plan plan{MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT};
    if (request.depth) plan.depth = static_cast<int>(std::clamp<std::int64_t>(*request.depth, 0, MAX_PLY));
    if (request.nodes) plan.nodes = static_cast<std::uint64_t>(std::max<std::int64_t>(*request.nodes, 0));
    if (request.infinite) return plan;

    if (request.move_time) {
        // A whisker under the time given, so that the answer arrives within it.
        const std::int64_t move_time = std::max<std::int64_t>(*request.move_time, 0);
        plan.stop_limit = move_time - std::min<std::int64_t>(move_time / 10, MOVE_TIME_MARGIN_MS);
    }

    if (const auto clock = request.time[colour_to_move]) {
        const std::int64_t left = std::max<std::int64_t>(*clock, 0);
        const std::int64_t increment = std::max<std::int64_t>(request.increment[colour_to_move].value_or(0), 0);
        const std::int64_t moves =
            request.moves_to_go && *request.moves_to_go > 0 ? *request.moves_to_go : SUDDEN_DEATH_MOVES;
        // The way this move and the next few take to the interface is kept aside;
        // of the rest, an even share for the moves planned, and half the increment
        // (the other half builds a reserve).
        const std::int64_t reserve = move_overhead_ms * (std::min<std::int64_t>(moves, 10) + 1);
        const std::int64_t usable = std::max<std::int64_t>(left - reserve, 0);
        const std::int64_t share = usable / moves + increment / 2;
        // Never more than half of the rest, whatever the increment promises (it
        // arrives only after the move), nor the last move before the clock is
        // refilled.
        const std::int64_t ceiling = usable / 2;
        // Each depth takes some five times the one before: none is begun past two
        // fifths of the share, so that on average a move takes about the share. One
        // under way may run on to three shares.
        const std::int64_t stop = std::min(share * 3, ceiling);
        plan.stop_limit = std::min(plan.stop_limit, stop);
        plan.start_limit = std::min(share * 2 / 5, stop);
    }
    return plan;
}

search_plan plan_from(const search_plan& plan, std::int64_t start_ms) {
    const auto from_start = [start_ms](std::int64_t limit) { return limit == NO_TIME_LIMIT ? limit : start_ms + limit; };
    return {plan.depth, plan.nodes, from_start(plan.start_limit), from_start(plan.stop_limit)};
}

void search_under_plan(const search_plan& plan, bool (*input_ends)(), iteration_report report) {
    max_depth = plan.depth;
    max_time = 1 << 25;  // the whole-second clock is the version-1 xboard loop's; this search polls
    node_limit = plan.nodes;
    stop_limit_ms = plan.stop_limit;
    input_ends_search = input_ends;
    search_started_ms = milliseconds();
    arm_search_limits();
    deepen(report);
    next_poll = NO_POLL;
}
