// The protocol-2 searches: the engine's move under the clock, a hint, and analysis;
// the input that reaches them while they run, and their thinking output.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/common/search_report.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

bool thinking_output = true;
bool analysing = false;

namespace {

enum class search_kind { engine_move, hint, analysis };

// The running (or last) search: what it is for, its plan, the depths it completed,
// the game ply of its root and how it ended.
search_kind running = search_kind::engine_move;
search_plan plan;
int completed_depth = 0;
int root_hply = 0;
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
bool searching = false;
std::int64_t search_duration_ms = 0;  // once it has ended

// The legal moves of the root, for the analysis status line.
move_rec root_moves[MAX_MOVES_PER_PLY];
int root_move_count = 0;

void count_root_moves() {
    root_move_count = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!make_move(move_list[i])) continue;
        take_back();
        root_moves[root_move_count++] = move_list[i];
    }
}

bool is_root_move(const move_rec& move) {
    for (int i = 0; i < root_move_count; ++i)
        if (same_move(root_moves[i], move)) return true;
    return false;
}

// The protocol's score: centipawns, or 100000 + N for the side that mates in N moves
// and -100000 - N for the side mated in N.
int protocol_score(int score) {
    const int moves = mate_moves(score);
    if (moves > 0) return 100000 + moves;
    if (moves < 0) return -100000 + moves;
    return score;
}

std::int64_t elapsed_ms() { return milliseconds() - search_started_ms; }

// "ply score time nodes pv": time in centiseconds, the depth's best line in
// coordinate notation as far as it is legal.
bool report_iteration(int depth, int score) {
    completed_depth = depth;
    if (running == search_kind::analysis || (running == search_kind::engine_move && thinking_output)) {
        char counts[80];
        std::snprintf(counts, sizeof counts, "%3d %6d %6" PRId64 " %9" PRIu64, depth, protocol_score(score),
                      elapsed_ms() / 10, nodes);
        write_line(counts + coordinate_line(pv_lines[0].moves, pv_lines[0].length));
    }
    return running == search_kind::analysis || elapsed_ms() < plan.start_limit;
}

void print_hint(const move_rec& move) {
    if (!no_move(move)) write_line("Hint: " + coordinate_text(move));
}

// The move a line plays ("usermove e2e4" or "e2e4"), when it is a legal move of the
// root; "" for any other line.
std::string legal_move_of(const std::vector<std::string>& words) {
    if (words.empty()) return "";
    const std::string& text = words[0] == "usermove" && words.size() > 1 ? words[1] : words[0];
    if (!well_formed_move(text)) return "";
    for (int i = 0; i < root_move_count; ++i)
        if (coordinate_text(root_moves[i]) == text) return text;
    return "";
}

// The lines besides the moves that change the game without the engine's move: the
// search ends for them, and the loop handles them first. Of these, the ones that
// change the position make a hint stale.
bool interrupts_thinking(const std::string& word) {
    static const char* const words[] = {"new",  "force",  "result", "setboard", "edit",      "undo",
                                        "remove", "white", "black",  "go",       "playother", "analyze",
                                        "exit",   "protover"};
    for (const char* interrupting : words)
        if (word == interrupting) return true;
    return false;
}

bool changes_position(const std::string& word) {
    static const char* const words[] = {"new", "setboard", "edit", "undo", "remove", "white", "black"};
    for (const char* changing : words)
        if (word == changing) return true;
    return false;
}

// Analysis answers ".", "ping" and "hint" as it runs and stops for anything else.
line_use judge_analysis_line(const std::string& word, const input_line& line) {
    if (word == ".") {
        analysis_status();
        return line_use::dropped;
    }
    if (word == "ping") {
        pong(words_of(line.text));
        return line_use::dropped;
    }
    if (word == "hint") {
        print_hint(pv[0][0]);
        return line_use::dropped;
    }
    return line_use::ends_search_kept;
}

// The engine's search (and a hint's) stops for "?" with its move, and for "quit"; for
// a move the position allows and the other lines that change the game without the
// move, unless a ping waits for the move; and lets the rest wait, a move the position
// does not allow among them (it changes nothing, and is refused in its turn).
line_use judge_thinking_line(const std::string& word, const input_line& line) {
    if (word == "?") {
        moved_now = true;
        return line_use::ends_search;
    }
    if (word == "quit") {
        ended_by_change = true;
        return line_use::ends_search_kept;
    }
    if (ping_waits) return line_use::later;
    if (word == "ping") {
        ping_waits = true;
        return line_use::later;
    }
    if (word == "usermove" || looks_like_move(word)) {
        if (legal_move_of(words_of(line.text)).empty()) return line_use::later;
        ended_by_change = true;
        return line_use::ends_search_kept;
    }
    if (!interrupts_thinking(word)) return line_use::later;
    ended_by_change = changes_position(word);
    return line_use::ends_search_kept;
}

line_use judge_line(const input_line& line) {
    const bool analysis = running == search_kind::analysis;
    line_use use = line_use::later;
    if (line.too_long) use = analysis ? line_use::ends_search_kept : line_use::later;
    else if (const std::string word = first_word(line.text); word.empty()) use = line_use::dropped;
    else use = analysis ? judge_analysis_line(word, line) : judge_thinking_line(word, line);
    if (use == line_use::later || use == line_use::ends_search_kept) ++lines_kept;
    ended_by_line = use == line_use::ends_search_kept;
    return use;
}

bool input_stops_search() {
    if (!input_pending()) return false;
    if (examine_search_input(judge_line, false) == search_news::ends) {
        ended_by_input = !moved_now;
        // The end of the input ends the run.
        if (ended_by_input && !ended_by_line) ended_by_change = true;
    }
    return ended_by_input || moved_now;
}

void run_search(search_kind kind, const go_request& request) {
    running = kind;
    completed_depth = 0;
    ended_by_input = false;
    moved_now = false;
    ended_by_change = false;
    ping_waits = false;
    lines_kept = 0;
    ended_by_line = false;
    root_hply = hply;
    begin_search_input();
    refresh_root_moves();
    count_root_moves();
    plan = plan_search(request, side);
    searching = true;
    search_under_plan(plan, input_stops_search, report_iteration);
    searching = false;
    search_duration_ms = elapsed_ms();
}

// Nothing searched in the position yet: no hint, and a status line without figures.
void forget_last_search() {
    clear_pv();
    nodes = 0;
    completed_depth = 0;
    root_move_count = 0;
    search_duration_ms = 0;
}

}  // namespace

bool looks_like_move(const std::string& word) {
    return word.size() >= 2 && word[0] >= 'a' && word[0] <= 'h' && word[1] >= '0' && word[1] <= '9';
}

int lines_kept_by_search() { return lines_kept; }

bool protocol2_engine_turn() {
    if (!engine_may_search()) return false;
    if (!has_legal_move()) {
        engine_side = NO_SIDE;
        return false;
    }
    run_search(search_kind::engine_move, clock_request(true));
    if (ended_by_input) return true;
    play_searched_move(true);
    charge_engine_move(search_duration_ms);
    return false;
}

void protocol2_hint() {
    if (analysing) {
        print_hint(pv[0][0]);
        return;
    }
    if (position_refused || !game_has_room() || !has_legal_move()) return;
    run_search(search_kind::hint, clock_request(side == engine_side));
    const move_rec hint = move_to_play();
    // The search reorders the root list; put it back in generation order.
    refresh_root_moves();
    // Input that changes the position (a move, "new") has made the hint stale; a
    // line that leaves it ("force", "go") has it named now, from the search so far.
    if (!ended_by_change) print_hint(hint);
}

bool analyse_position() {
    // A position with no move to analyse (mated, stalemated or refused) keeps nothing
    // of the one analysed before it.
    if (position_refused || !has_legal_move()) {
        forget_last_search();
        return false;
    }
    go_request request;
    request.infinite = true;
    run_search(search_kind::analysis, request);
    refresh_root_moves();
    return ended_by_input;
}

// While the search runs, the move being searched at the root is the first of the
// history after the root's, and the ply-0 list holds the root moves, those searched
// at this depth before it. Once it has ended, the figures are its last.
void analysis_status() {
    const std::int64_t centiseconds = (searching ? elapsed_ms() : search_duration_ms) / 10;
    int left = searching ? root_move_count : 0;
    std::string current;
    if (searching && ply > 0 && hply > root_hply) {
        const hist_rec& made = move_hist_list[root_hply];
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            const move_rec& move = move_list[i];
            if (!is_root_move(move)) continue;
            --left;
            if (move.from == made.from && move.to == made.to && move.promote == made.promote) {
                current = " " + coordinate_text(move);
                break;
            }
        }
    }
    char counts[80];
    std::snprintf(counts, sizeof counts, "stat01: %" PRId64 " %" PRIu64 " %d %d %d", centiseconds, nodes,
                  searching ? completed_depth + 1 : completed_depth, left, root_move_count);
    write_line(counts + current);
}
