// The threads of a Strong search (Lazy SMP): every thread searches the root of the
// same position with its own state and the shared table; the main thread, the
// caller's, reads the clock and the input and reports, and once it stops, the others
// stop too. The move played is the best thread's by completed depth and score.
#pragma once

#include <cstdint>

#include "search/search.h"
#include "search/style.h"

namespace strong {

// The most threads a search may use.
constexpr int MAX_THREADS = 1024;

// The threads searches are to use, clamped to 1 .. MAX_THREADS: a setting, which
// starts no thread.
void set_thread_count(int count);
// Starts (or ends) helpers to match the setting, once: they wait between searches.
// A helper the system refuses (no memory, no thread left under its limits) ends
// those started here, and the threads that ran before are kept. The threads the
// searches use from now on.
int start_threads();
// The threads running: the main thread and its helpers.
int thread_count();

// The Strong style's search of the request's position (the game's) under its limits,
// reporting after each depth the main thread completes and leaving what it found in
// `result`; with several threads the counts are every thread's. The search judges
// its own depths against the plan's start limit (strong/clock_plan.h).
void think(search_request& request, search_result& result);

// One iteration on the main thread alone, `depth` plies from the root, in a window
// around `previous_score`: the benchmark's way of searching. Depth 1 starts a new
// search of the game's position. Fills the result's first line, standing, best and
// nodes.
int iteration_alone(int depth, int previous_score, search_result& result);

// The move the search under way stands by, as of its last completed depth (the last
// search's after it).
move_rec best_so_far();

// The root move the main thread is searching (none outside a search).
root_move_progress searching_root_move();

// Every thread's nodes of the search under way or last done.
std::uint64_t total_nodes();
// Every thread's endgame-table hits of the search under way or last done.
std::uint64_t total_tablebase_hits();

// Forgets everything searches have learnt: every thread's pawn structures (killers
// and histories start afresh with each search anyway) and the table.
void clear_search_state();

// Ends the helpers: the style is out of play, or the program ends. The main thread's
// state is kept.
void end_threads();

}  // namespace strong
