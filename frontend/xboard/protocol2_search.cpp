// The protocol-2 searches: the engine's move under the clock and a hint, and the
// machinery they share with pondering and analysis: the search run under a plan, the
// input that reaches it while it runs, and its thinking output.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/common/root_moves.h"
#include "frontend/common/search_report.h"
#include "frontend/common/time_plan.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/protocol2_running_search.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"
#include "styles/strength_options.h"

bool thinking_output = true;
bool analysing = false;
running_search running;

namespace {

void count_root_moves() {
    running.root_move_count = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!make_move(move_list[i])) continue;
        take_back();
        running.root_moves[running.root_move_count++] = move_list[i];
    }
}

// The protocol's score: centipawns, or 100000 + N for the side that mates in N moves
// and -100000 - N for the side mated in N.
int protocol_score(int score) {
    const int moves = mate_moves(score);
    if (moves > 0) return 100000 + moves;
    if (moves < 0) return -100000 + moves;
    return score;
}

// "ply score time nodes seldepth speed<tab>pv": time in centiseconds, the deepest ply
// reached and the nodes a second, then a tab and the depth's best line in coordinate
// notation, whole as far as it is legal. xboard (4.9) reads the two fields after the
// nodes as the selective depth and the speed (its engine window's columns and NPS)
// when a tab sets the line apart from them. A hint's search writes none, analysis
// always, the others under "post".
bool report_iteration(const search_result& result) {
    running.completed_depth = result.depth;
    const bool analysis = running.kind == search_kind::analysis;
    if (analysis || (running.kind != search_kind::hint && thinking_output)) {
        const search_line& best = result.lines[0];
        const std::int64_t elapsed = search_elapsed_ms();
        const std::uint64_t speed = result.nodes * 1000 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
        char counts[120];
        std::snprintf(counts, sizeof counts, "%3d %6d %6" PRId64 " %9" PRIu64 " %d %" PRIu64, result.depth,
                      protocol_score(best.score), elapsed / 10, result.nodes, std::max(result.selective_depth, 1),
                      speed);
        const std::string line = coordinate_line(best.moves, best.length);
        write_line(line.empty() ? std::string(counts) : counts + ("\t" + line.substr(1)));
    }
    return true;
}

// Whether a line ("usermove e2e4" or "e2e4") plays a legal move of the root.
bool plays_root_move(const std::vector<std::string>& words) {
    if (words.empty()) return false;
    const std::string& text = words[0] == "usermove" && words.size() > 1 ? words[1] : words[0];
    if (!well_formed_move(text)) return false;
    for (int i = 0; i < running.root_move_count; ++i)
        if (coordinate_text(running.root_moves[i]) == text) return true;
    return false;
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

// The engine's search (and a hint's) stops for "?" with its move, and for "quit"; for
// a move the position allows and the other lines that change the game without the
// move, unless a ping waits for the move; and lets the rest wait, a move the position
// does not allow among them (it changes nothing, and is refused in its turn).
line_use judge_thinking_line(const std::string& word, const input_line& line) {
    if (word == "?") {
        running.moved_now = true;
        return line_use::ends_search;
    }
    if (word == "quit") {
        running.ended_by_change = true;
        return line_use::ends_search_kept;
    }
    if (running.ping_waits) return line_use::later;
    if (word == "ping") {
        running.ping_waits = true;
        return line_use::later;
    }
    if (word == "usermove" || looks_like_move(word)) {
        if (!plays_root_move(words_of(line.text))) return line_use::later;
        running.ended_by_change = true;
        return line_use::ends_search_kept;
    }
    if (!interrupts_thinking(word)) return line_use::later;
    running.ended_by_change = changes_position(word);
    return line_use::ends_search_kept;
}

bool input_stops_search() {
    while (input_pending()) {
        const search_news news = examine_search_input(judge_search_line, false);
        if (news == search_news::none) break;
        if (news == search_news::event) {
            take_expected_move();
            continue;
        }
        note_search_ended();
        return true;
    }
    return false;
}

}  // namespace

std::int64_t search_elapsed_ms() { return milliseconds() - searching_since_ms; }

bool is_root_move(const move_rec& move) {
    for (int i = 0; i < running.root_move_count; ++i)
        if (same_move(running.root_moves[i], move)) return true;
    return false;
}

line_use judge_search_line(const input_line& line) {
    const search_kind kind = running.kind;
    line_use use = line_use::later;
    if (line.too_long) {
        // The loop refuses it: the engine's search (and a hint's) lets it wait.
        use = kind == search_kind::engine_move || kind == search_kind::hint ? line_use::later
                                                                            : line_use::ends_search_kept;
    } else if (const std::string word = first_word(line.text); word.empty()) {
        use = line_use::dropped;
    } else if (kind == search_kind::analysis) {
        use = judge_analysis_line(word, line);
    } else if (kind == search_kind::ponder) {
        use = judge_ponder_line(word, line);
    } else {
        use = judge_thinking_line(word, line);
    }
    if (use == line_use::later || use == line_use::ends_search_kept) ++running.lines_kept;
    running.ended_by_line = use == line_use::ends_search_kept;
    return use;
}

void note_search_ended() {
    running.ended_by_input = !running.moved_now;
    // The end of the input ends the run.
    if (running.ended_by_input && !running.ended_by_line) running.ended_by_change = true;
}

void run_search(search_kind kind, const go_request& request) {
    running.kind = kind;
    running.completed_depth = 0;
    running.ended_by_input = false;
    running.moved_now = false;
    running.ended_by_change = false;
    running.ping_waits = false;
    running.lines_kept = 0;
    running.ended_by_line = false;
    running.root_hply = hply;
    begin_search_input();
    refresh_root_moves();
    count_root_moves();
    running.request = search_request{};
    running.request.plan = plan_search(request, side);
    running.request.pondering = kind == search_kind::ponder;
    // The level plays the game; the analysis is the engine's at full strength.
    if (kind != search_kind::analysis) running.request.strength = strength_for_search();
    running.request.poll_input = input_stops_search;
    running.request.after_depth = report_iteration;
    running.searching = true;
    search_under_plan(running.request);
    running.searching = false;
    running.duration_ms = search_elapsed_ms();
}

void print_hint(const move_rec& move) {
    if (!no_move(move)) write_line("Hint: " + coordinate_text(move));
}

void play_engine_move(std::int64_t thinking_ms) {
    const move_rec reply = expected_reply(last_result.best);
    play_searched_move(true);
    charge_engine_move(thinking_ms);
    expect_reply(reply);
}

bool looks_like_move(const std::string& word) {
    if (word == "O-O" || word == "O-O-O") return true;
    return word.size() >= 2 && word[0] >= 'a' && word[0] <= 'h' && word[1] >= '0' && word[1] <= '9';
}

int lines_kept_by_search() { return running.lines_kept; }

bool protocol2_engine_turn() {
    if (!engine_may_search()) return false;
    if (!has_legal_move()) {
        engine_side = NO_SIDE;
        return false;
    }
    run_search(search_kind::engine_move, clock_request(true));
    if (running.ended_by_input) return true;
    play_engine_move(running.duration_ms);
    return false;
}

void protocol2_hint() {
    if (analysing) {
        print_hint(last_result.best);
        return;
    }
    if (position_refused || !game_has_room() || !has_legal_move()) return;
    run_search(search_kind::hint, clock_request(side == engine_side));
    const move_rec hint = last_result.best;
    // The search reorders the root list; put it back in generation order.
    refresh_root_moves();
    // Input that changes the position (a move, "new") has made the hint stale; a
    // line that leaves it ("force", "go") has it named now, from the search so far.
    if (!running.ended_by_change) print_hint(hint);
}
