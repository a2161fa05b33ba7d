// Turning a clock into limits for the search.
#include <algorithm>

#include "frontend/common/engine_settings.h"
#include "frontend/common/time_plan.h"
#include "frontend/frontend.h"
#include "moves/moves.h"
#include "search/search.h"

std::int64_t move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;

search_result last_result;
std::int64_t searching_since_ms = 0;

search_plan plan_search(const go_request& request, int colour_to_move) {
    const engine_style& style = current_style();
    const int deepest = style.deepest_depth();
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
        const std::int64_t moves_to_go = request.moves_to_go ? std::max<std::int64_t>(*request.moves_to_go, 0) : 0;
        const clock_limits limits = style.plan_clock({left, increment, moves_to_go, move_overhead_ms, request.ponder});
        plan.stop_limit = std::min(plan.stop_limit, limits.stop_limit);
        plan.start_limit = limits.start_limit;
        plan.adaptive = limits.adaptive;
    }
    return plan;
}

search_plan plan_from(const search_plan& plan, std::int64_t start_ms) {
    const auto from_start = [start_ms](std::int64_t limit) { return limit == NO_TIME_LIMIT ? limit : start_ms + limit; };
    return {plan.depth, plan.nodes, from_start(plan.start_limit), from_start(plan.stop_limit)};
}

void search_under_plan(search_request& request) {
    searching_since_ms = milliseconds();
    request.started_ms = searching_since_ms;
    // A table not yet made resident (no isready or ping since the start, a resize or
    // an emptying) is made so before the search, as far as half of the time the search
    // may take at most allows: the interface's clock runs from the command, so the time
    // is the search's, but a search that touches fresh pages as it goes runs slower
    // still. Where pages are left to touch, the search's first nodes may be slow: it
    // polls the clock after its first few, so as to keep to its time.
    const std::int64_t limit = std::min(request.plan.start_limit, request.plan.stop_limit);
    const bool resident =
        make_table_resident_by(limit == NO_TIME_LIMIT ? NO_TIME_LIMIT : searching_since_ms + limit / 2);
    request.first_poll = resident ? LONGEST_POLL_INTERVAL : SHORTEST_POLL_INTERVAL;
    current_style().think(request, last_result);
}

void search_under_plan(const search_plan& plan) {
    search_request request;
    request.plan = plan;
    search_under_plan(request);
}
