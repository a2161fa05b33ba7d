// "go": the search under UCI limits, its info lines and the one bestmove.
#include <string>

#include "frontend/frontend.h"
#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/tools/tools.h"
#include "frontend/uci/uci.h"
#include "search/search.h"

namespace {

// The running search's plan, for the report after each depth.
search_plan plan;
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
    if (word == "ponderhit" && go_kept) return line_use::later;
    if (word.empty() || word == "debug" || word == "register" || word == "ponderhit") return line_use::dropped;
    if (word == "go") go_kept = true;
    return line_use::later;
}

bool input_stops_search() {
    if (!input_pending()) return false;
    if (examine_search_input(judge_search_line, false) == search_news::ends) stopped_by_input = true;
    return stopped_by_input;
}

bool report_iteration(int depth, int) {
    const std::int64_t elapsed = milliseconds() - search_started_ms;
    report_depth(depth, elapsed);
    return elapsed < plan.start_limit;
}

// "go infinite" answers only once told to stop, whatever the search found.
void answer(const go_request& request, const move_rec& move) {
    if (request.infinite && !stopped_by_input) examine_search_input(judge_search_line, true);
    write_line("bestmove " + (no_move(move) ? std::string("0000") : uci_move_text(move)));
}

}  // namespace

void uci_go(const go_request& request) {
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
    if (uci_position_refused) {
        answer(request, move_rec{});
        return;
    }
    refresh_root_moves();
    if (!has_legal_move()) {
        write_line(std::string("info depth 0 score ") + (in_check(side) ? "mate 0" : "cp 0"));
        answer(request, move_rec{});
        return;
    }

    plan = plan_search(request, side);
    max_depth = plan.depth;
    max_time = 1 << 25;  // the whole-second clock is the xboard loop's; this search polls
    node_limit = plan.nodes;
    stop_limit_ms = plan.stop_limit;
    input_ends_search = input_stops_search;
    search_started_ms = milliseconds();
    arm_search_limits();
    deepen(report_iteration);
    next_poll = NO_POLL;
    if (done) write_line("info " + counts_text(milliseconds() - search_started_ms));
    answer(request, move_to_play());
}
