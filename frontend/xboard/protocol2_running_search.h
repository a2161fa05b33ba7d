// The running protocol-2 search, as the files of the searches share it:
// protocol2_search.cpp runs them all and has the engine's move and the hint;
// pondering (protocol2_ponder.cpp) and analysis (protocol2_analysis.cpp) have files
// of their own.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/common/input.h"
#include "frontend/common/time_plan.h"
#include "moves/moves.h"

// A ponder search becomes the engine's own (engine_move) when the expected move comes.
enum class search_kind { engine_move, hint, ponder, analysis };

// The running (or last) search: what it is for, its request (whose plan the search
// reads as it runs), the depths it completed,
// the game ply and the legal moves of its root, and how it ended.
struct running_search {
    search_kind kind = search_kind::engine_move;
    search_request request{};
    int completed_depth = 0;
    int root_hply = 0;
    move_rec root_moves[MAX_MOVES_PER_PLY];
    int root_move_count = 0;
    bool searching = false;
    bool ended_by_input = false;  // a line the loop must handle, or the end of the input
    bool moved_now = false;       // "?"
    // Set when the line that ended the search changes the position (a move, "new",
    // "undo", ...) or ends the run: the hint the search was for is stale.
    bool ended_by_change = false;
    // Set once a "ping" has arrived during the engine's search (or a hint's): its pong
    // must follow the search's answer, so no line after it ends the search.
    bool ping_waits = false;
    // The lines the search kept for the loop, in order, and whether the last of them
    // ended it.
    int lines_kept = 0;
    bool ended_by_line = false;
    std::int64_t duration_ms = 0;  // once it has ended
};
extern running_search running;

// A search of `kind` from the game position under the request's limits, the input
// that arrives meanwhile judged as that kind of search takes it.
void run_search(search_kind kind, const go_request& request);
// Milliseconds since the running (or last) search started.
std::int64_t search_elapsed_ms();
// Whether a move is one of the root's legal moves.
bool is_root_move(const move_rec& move);

// The running search's judgement of a line, and what it notes when input ends it, for
// a search that waits for input once it has nothing left to do.
line_use judge_search_line(const input_line& line);
void note_search_ended();

// "Hint: e2e4"; nothing for no move.
void print_hint(const move_rec& move);
// After the engine's own search: plays its move, charges its clock with the
// `thinking_ms` it took since the move was asked for, and expects a reply.
void play_engine_move(std::int64_t thinking_ms);

// ---- Pondering's part (protocol2_ponder.cpp) ---------------------------------------

// A line that arrives while the engine ponders.
line_use judge_ponder_line(const std::string& word, const input_line& line);
// The expected move has come: the ponder search goes on as the engine's own.
void take_expected_move();
// `reply`, the move the engine's search expected to the move just made, becomes the
// move to ponder on; nothing to ponder on when it is no move or leaves no search.
void expect_reply(const move_rec& reply);

// ---- Analysis's part (protocol2_analysis.cpp) --------------------------------------

// A line that arrives during analysis.
line_use judge_analysis_line(const std::string& word, const input_line& line);
