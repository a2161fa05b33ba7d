// Turning a clock into limits for the search.
#include <algorithm>

#include "frontend/common/engine_settings.h"
#include "frontend/common/time_plan.h"
#include "frontend/frontend.h"
#include "moves/moves.h"
#include "search/search.h"
#include "strong/search_thread.h"

std::int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;

namespace {

// When the interface gives no "movestogo": the moves the rest of the game is budgeted
// for.
constexpr std::int64_t SUDDEN_DEATH_MOVES = 50;

// The Strong style's clock: its depths cost about twice the one before, and its
// games are budgeted for fewer moves, with more of the increment spent at once.
constexpr std::int64_t STRONG_SUDDEN_DEATH_MOVES = 40;

// How the adaptive plan judged the depths so far: the best move, how many depths in
// a row it has been the best, and the last depth's score.
struct depth_judgement {
    move_rec best{};
    int steady_depths = 0;
    int score = 0;
    bool any = false;
};
depth_judgement judged;

// The Strong style's limits on a clock: `left` and `increment` of the side to move,
// `moves` to budget for. The start limit is the base of the adaptive one.
void plan_strong_clock(search_plan& plan, std::int64_t left, std::int64_t increment, std::int64_t moves) {
    const std::int64_t reserve = move_overhead_ms * (std::min<std::int64_t>(moves, 10) + 1);
    const std::int64_t usable = std::max<std::int64_t>(left - reserve, 0);
    const std::int64_t share = usable / moves + increment * 3 / 4;
    // Never past a third of what is left, nor five shares; of that, the whole move
    // when a depth runs on.
    const std::int64_t stop = std::min(share * 5, usable / 3);
    plan.stop_limit = std::min(plan.stop_limit, stop);
    plan.start_limit = std::min(share, stop);
    plan.adaptive = true;
}

}  // namespace

bool begin_another_depth(const search_plan& plan, std::int64_t elapsed, int score, const move_rec& best) {
    if (!plan.adaptive || plan.start_limit == NO_TIME_LIMIT) return elapsed < plan.start_limit;
    if (judged.any && same_move(judged.best, best)) ++judged.steady_depths;
    else judged.steady_depths = 0;
    const int fall = judged.any ? judged.score - score : 0;
    judged = {best, judged.steady_depths, score, true};
    // In percent of the base: from 150 for a move that has just become the best down
    // to 55 for one that has held six depths; a fall of the score adds up to as much
    // again (a fall of a pawn and a half or more).
    const int steadiness = std::max(55, 150 - 16 * judged.steady_depths);
    const int falling = 100 + std::clamp(fall, 0, 150) * 2 / 3;
    // The next depth takes about as long as all before it: begin it only with a
    // quarter of the budget still in hand, so that on average a move takes about the
    // budget.
    const std::int64_t budget = plan.start_limit * steadiness / 100 * falling / 100;
    return elapsed < budget * 3 / 4;
}

search_plan plan_search(const go_request& request, int colour_to_move) {
    // The deepest a style's deepening goes: the Classic style's 32 plies, or the Strong
    // style's longer lines.
    const int deepest = style == search_style::strong ? strong::MAX_DEPTH : MAX_PLY;
    search_plan plan{deepest, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT};
    if (request.depth) plan.depth = static_cast<int>(std::clamp<std::int64_t>(*request.depth, 0, deepest));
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
        if (style == search_style::strong) {
            const std::int64_t moves = request.moves_to_go && *request.moves_to_go > 0
                                           ? std::min(*request.moves_to_go, STRONG_SUDDEN_DEATH_MOVES)
                                           : STRONG_SUDDEN_DEATH_MOVES;
            plan_strong_clock(plan, left, increment, moves);
            return plan;
        }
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
    judged = {};
    // A table not yet made resident (no isready or ping since the start, a resize or
    // an emptying) is made so before the search, as far as half of the time the search
    // may take at most allows: the interface's clock runs from the command, so the time
    // is the search's, but a search that touches fresh pages as it goes runs slower
    // still. Where pages are left to touch, the search's first nodes may be slow: it
    // polls the clock after its first few, so as to keep to its time.
    const std::int64_t limit = std::min(plan.start_limit, plan.stop_limit);
    const bool resident = make_table_resident_by(limit == NO_TIME_LIMIT ? NO_TIME_LIMIT : search_started_ms + limit / 2);
    arm_search_limits(resident ? LONGEST_POLL_INTERVAL : SHORTEST_POLL_INTERVAL);
    deepen(report);
    next_poll = NO_POLL;
}
