// The time plan: what an interface asks of a search (a clock, an increment, moves
// to the next control, a time per move, a depth, a node count), the limits in
// milliseconds that the search runs under, and the search run under them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/search.h"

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

// The limits a search runs under, in milliseconds from its start: no new depth is
// begun after start_limit, the search is abandoned at stop_limit (NO_TIME_LIMIT for
// either: none). An adaptive plan (the Strong style's on a clock) moves its start
// limit as the search goes: see begin_another_depth.
struct search_plan {
    int depth;
    std::uint64_t nodes;
    std::int64_t start_limit;
    std::int64_t stop_limit;
    bool adaptive = false;
};

// Spare time kept for each move for the way it takes to the interface and its clock
// (the UCI option "Move Overhead"), within MIN_ .. MAX_MOVE_OVERHEAD_MS.
constexpr std::int64_t DEFAULT_MOVE_OVERHEAD_MS = 10;
constexpr std::int64_t MIN_MOVE_OVERHEAD_MS = 0;
constexpr std::int64_t MAX_MOVE_OVERHEAD_MS = 5000;
extern std::int64_t move_overhead_ms;
// A search given "movetime" ends this much earlier (a tenth of a shorter one).
constexpr std::int64_t MOVE_TIME_MARGIN_MS = 3;

// The plan for the style in play.
search_plan plan_search(const go_request& request, int colour_to_move);
// A plan whose time limits count from `start_ms` into a search already running (a
// ponder search whose prediction came true then), its depth and node limits as they
// are.
search_plan plan_from(const search_plan& plan, std::int64_t start_ms);

// After each completed depth: whether the search begins another, `elapsed`
// milliseconds after its start, the depth's best line beginning with `best` and
// scoring `score`. A fixed plan begins none after its start limit. An adaptive one
// spends less while the best move holds from depth to depth and more when it has
// just changed or the score is falling.
bool begin_another_depth(const search_plan& plan, std::int64_t elapsed, int score, const move_rec& best);

// The deepening from now under `plan`'s depth, node and stop limits (its start limit
// is for `report` to judge after each completed depth), asking `input_ends` at every
// poll whether input that has arrived ends it; search_started_ms is its start.
void search_under_plan(const search_plan& plan, bool (*input_ends)(), iteration_report report);
