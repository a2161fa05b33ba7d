// The time plan: what an interface asks of a search (a clock, an increment, moves
// to the next control, a time per move, a depth, a node count), the limits in
// milliseconds that the search runs under, and the search run under them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/search.h"
#include "search/style.h"

// What a search is asked for; an empty value was not given (or not as a number).
// Times in milliseconds.
struct go_request {
    std::optional<std::int64_t> time[2];       // wtime, btime
    std::optional<std::int64_t> increment[2];  // winc, binc
    std::optional<std::int64_t> moves_to_go;
    std::optional<std::int64_t> move_time;
    std::optional<std::int64_t> depth;
    std::optional<std::int64_t> nodes;
    std::optional<std::int64_t> perft;
    // UCI's "mate N": the search ends once it has proved a mate in at most N moves.
    std::optional<std::int64_t> mate;
    // UCI's "searchmoves": the texts of the only root moves to consider, as given.
    std::vector<std::string> search_moves;
    bool infinite = false;
    // The interface's prediction of the opponent's move is made: think on it until the
    // prediction comes true or is given up. The limits hold once it comes true.
    bool ponder = false;
};

// Spare time kept for each move for the way it takes to the interface and its clock
// (the UCI option "Move Overhead"), within MIN_ .. MAX_MOVE_OVERHEAD_MS.
constexpr std::int64_t DEFAULT_MOVE_OVERHEAD_MS = 10;
constexpr std::int64_t MIN_MOVE_OVERHEAD_MS = 0;
constexpr std::int64_t MAX_MOVE_OVERHEAD_MS = 5000;
extern std::int64_t move_overhead_ms;
// A search given "movetime" ends this much earlier (a tenth of a shorter one).
constexpr std::int64_t MOVE_TIME_MARGIN_MS = 3;

// The plan for the style in play: its deepest depth, and its limits on a clock.
search_plan plan_search(const go_request& request, int colour_to_move);
// A plan whose time limits count from `start_ms` into a search already running (a
// ponder search whose prediction came true then), its depth and node limits as they
// are.
search_plan plan_from(const search_plan& plan, std::int64_t start_ms);

// What the last search found (the search under way's, as of its last depth), as
// the front ends report it; emptied when a front end forgets it.
extern search_result last_result;
// milliseconds() when the last search started: the origin of its plan's limits.
extern std::int64_t searching_since_ms;

// The style's search from now under the request (its plan, its poll of the input,
// its report after each depth), leaving what it found in last_result. The request
// stays the front end's to change while the search runs (a prediction come true).
void search_under_plan(search_request& request);
// The same under a plan alone, with nothing to poll and nothing reported.
void search_under_plan(const search_plan& plan);
