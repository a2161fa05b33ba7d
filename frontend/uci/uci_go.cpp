// "go": the search under UCI limits, its info lines and the one bestmove.
#include <string>

#include "display/util.h"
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

std::string move_text(const move_rec& move) {
    char text[6] = {};
    move_text(move, true, text);
    return text;
}

// "cp 25", or "mate 3" when the side to move mates in three moves, "mate -2" when
// it is mated in two. A side mated at ply p scores -(MATE_SCORE - p).
std::string score_text(int score) {
    if (score > MATE_THRESHOLD) return "mate " + std::to_string((MATE_SCORE - score + 1) / 2);
    if (score < -MATE_THRESHOLD) return "mate " + std::to_string(-((MATE_SCORE + score) / 2));
    return "cp " + std::to_string(score);
}

bool is_generated(const move_rec& move) {
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (same_move(move_list[i], move)) return true;
    return false;
}

// " pv e2e4 e7e5 ...": the root line as far as it is legal, played out and taken
// back, so that an interface never reads a move it would reject.
std::string principal_variation() {
    std::string text;
    int made = 0;
    for (int i = 0; i < pv_length[0] && ply < MAX_PLY - 1; ++i) {
        if (!is_generated(pv[0][i]) || !make_move(pv[0][i])) break;
        ++made;
        text += " " + move_text(pv[0][i]);
    }
    while (made-- > 0) take_back();
    return text.empty() ? "" : " pv" + text;
}

std::string counts_text(std::int64_t elapsed) {
    const std::uint64_t per_second = nodes * 1000 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    return "nodes " + std::to_string(nodes) + " nps " + std::to_string(per_second) + " time " +
           std::to_string(elapsed);
}

bool report_iteration(int depth, int score) {
    const std::int64_t elapsed = milliseconds() - search_started_ms;
    write_line("info depth " + std::to_string(depth) + " score " + score_text(score) + " " + counts_text(elapsed) +
               principal_variation());
    return elapsed < plan.start_limit;
}

// "go infinite" answers only once told to stop, whatever the search found.
void answer(const go_request& request, const move_rec& move) {
    if (request.infinite && !stopped_by_input) examine_search_input(judge_search_line, true);
    write_line("bestmove " + (no_move(move) ? std::string("0000") : move_text(move)));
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
