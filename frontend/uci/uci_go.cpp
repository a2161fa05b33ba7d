// "go": the search under UCI limits, pondering, and the one bestmove.
#include <algorithm>
#include <string>

#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/common/search_report.h"
#include "frontend/common/time_plan.h"
#include "frontend/tools/tools.h"
#include "frontend/uci/uci.h"
#include "position/data.h"
#include "search/search.h"
#include "styles/strength_options.h"

namespace {

// The running search's request, whose limits (in milliseconds from its start) the
// search reads as it goes; and the limits of the clock a ponder search takes on at
// "ponderhit".
search_request running_request;
search_plan clock_plan;

// The root moves of "searchmoves".
move_rec allowed_moves[MAX_ALLOWED_ROOT_MOVES];
int allowed_move_count = 0;
// Set while the search thinks on the interface's predicted move ("go ponder"): no
// time limit holds until "ponderhit".
bool pondering = false;
// Set when input (a "stop", a "quit", the end of the input) ended the search.
bool stopped_by_input = false;

// Set once this search has kept a "go" for the loop: a "ponderhit" behind it is that
// search's.
bool go_kept = false;

// The lines a search looks at as they arrive. The first "stop" ends the search under
// way, even behind a "go" sent meanwhile (which then runs, and the next "stop" is
// its); "isready" is answered wherever it stands.
line_use judge_search_line(const input_line& line) {
    if (line.too_long) return line_use::later;
    const std::string word = first_word(line.text);
    if (word == "quit") return line_use::ends_search_kept;
    if (word == "stop") return line_use::ends_search;
    if (word == "isready") {
        write_line("readyok");
        return line_use::dropped;
    }
    if (word == "ponderhit") return go_kept ? line_use::later : line_use::event;
    if (word.empty() || word == "debug" || word == "register") return line_use::dropped;
    if (word == "go") go_kept = true;
    return line_use::later;
}

// The prediction came true: the clock of the "go" runs from now. Nothing for a search
// that was not pondering.
void ponderhit() {
    if (!pondering) return;
    pondering = false;
    const std::int64_t now = milliseconds() - searching_since_ms;
    const auto from_now = [now](std::int64_t limit) { return limit == NO_TIME_LIMIT ? limit : now + limit; };
    running_request.plan.start_limit = from_now(clock_plan.start_limit);
    running_request.plan.stop_limit = from_now(clock_plan.stop_limit);
    running_request.pondering = false;
}

// The last depth reported.
int depth_reported = 0;

// "currmove" and "currmovenumber" as GUIs show them: once the search has run a second,
// the root move it is in whenever that has changed since the poll before.
constexpr std::int64_t ROOT_MOVE_REPORT_AFTER_MS = 1000;
root_move_progress root_move_reported;

void report_root_move() {
    const root_move_progress now = current_style().searching_root_move();
    if (now.number == 0 || (now.number == root_move_reported.number && same_move(now.move, root_move_reported.move)))
        return;
    if (milliseconds() - searching_since_ms < ROOT_MOVE_REPORT_AFTER_MS) return;
    root_move_reported = now;
    write_line("info depth " + std::to_string(depth_reported + 1) + " currmove " + coordinate_text(now.move) +
               " currmovenumber " + std::to_string(now.number));
}

bool input_stops_search() {
    report_root_move();
    while (input_pending()) {
        const search_news news = examine_search_input(judge_search_line, false);
        if (news == search_news::none) break;
        if (news == search_news::ends) {
            stopped_by_input = true;
            return true;
        }
        ponderhit();
    }
    return false;
}

bool report_iteration(const search_result& result) {
    const std::int64_t elapsed = milliseconds() - searching_since_ms;
    depth_reported = result.depth;
    report_depth(result, elapsed);
    return true;
}

// "go infinite" answers only once told to stop, and a ponder search only once its
// prediction came true or it is told to stop, whatever the search found.
void answer(const go_request& request, const move_rec& move) {
    while (!stopped_by_input && (request.infinite || pondering)) {
        if (examine_search_input(judge_search_line, true) == search_news::ends) stopped_by_input = true;
        else ponderhit();
    }
    if (no_move(move)) write_line("bestmove 0000");
    else write_line("bestmove " + coordinate_text(move) + ponder_text(move));
}

// The legal moves the texts of "searchmoves" name, each once, become the root moves the
// search may consider; when none does, the search considers every move.
void allow_root_moves(const std::vector<std::string>& texts) {
    allowed_move_count = 0;
    for (const std::string& text : texts) {
        const int index = find_coordinate_move(text);
        if (index < 0 || allowed_move_count == MAX_ALLOWED_ROOT_MOVES) continue;
        const move_rec move = move_list[index];
        if (!make_move(move)) continue;
        take_back();
        bool listed = false;
        for (int k = 0; k < allowed_move_count && !listed; ++k) listed = same_move(allowed_moves[k], move);
        if (!listed) allowed_moves[allowed_move_count++] = move;
    }
}

// Searches (or counts) as asked and answers, in the position as it stands.
void search_and_answer(const go_request& request) {
    stopped_by_input = false;
    go_kept = false;
    begin_search_input();
    // A developer's count, not a search: it gives no bestmove and runs to its end.
    if (request.perft) {
        if (uci_position_refused) write_line("info string no perft: the last position was refused");
        else if (*request.perft < 1 || *request.perft > 30) write_line("info string perft depth must be 1 to 30");
        else perft_divide(static_cast<int>(*request.perft));
        return;
    }
    pondering = request.ponder;
    if (uci_position_refused) {
        answer(request, move_rec{});
        return;
    }
    refresh_root_moves();
    if (!has_legal_move()) {
        report_finished_game(in_check(side));
        answer(request, move_rec{});
        return;
    }

    clock_plan = plan_search(request, side);
    running_request = search_request{};
    search_request& searched = running_request;
    searched.plan = clock_plan;
    searched.pondering = pondering;
    if (pondering) searched.plan.start_limit = searched.plan.stop_limit = NO_TIME_LIMIT;
    depth_reported = 0;
    root_move_reported = root_move_progress{};
    allow_root_moves(request.search_moves);
    searched.search_moves = allowed_moves;
    searched.search_move_count = allowed_move_count;
    // "mate N": the search ends once it has proved a mate in N moves or fewer; N of 0 or
    // less asks for nothing.
    const std::int64_t mate = request.mate.value_or(0);
    searched.mate = mate > 0 ? static_cast<int>(std::min<std::int64_t>(mate, MAX_LINE_PLIES)) : 0;
    searched.lines = multi_pv_option;
    // The level plays the game; "go infinite", an analysis, is the engine's at full
    // strength.
    if (!request.infinite) searched.strength = strength_for_search();
    searched.poll_input = input_stops_search;
    searched.after_depth = report_iteration;
    search_under_plan(searched);
    if (last_result.cut_off) {
        const std::int64_t elapsed = milliseconds() - searching_since_ms;
        report_cut_line(last_result, depth_reported + 1, elapsed);
        write_line("info " + counts_text(last_result, elapsed));
    }
    answer(request, last_result.best);
}

}  // namespace

void uci_go(const go_request& request) {
    // Every move made and taken back, by the search, its reports and perft alike, gives
    // the position back as it was but for the order of its piece lists (a capture taken
    // back puts the piece at its list's end), which orders the moves generated. Put back
    // exactly, every go from a position, again after Clear Hash or ucinewgame, is the
    // one a fresh process makes from it.
    position_snapshot before;
    save_position(before);
    search_and_answer(request);
    restore_position(before);
}
