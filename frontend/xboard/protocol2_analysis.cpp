// Protocol-2 analysis: the position searched without end until input comes, the
// status line, and the lines answered as it runs.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "frontend/common/root_moves.h"
#include "frontend/common/search_report.h"
#include "frontend/common/time_plan.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/protocol2_running_search.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

namespace {

// Nothing searched in the position yet: no hint, and a status line without figures.
void forget_last_search() {
    last_result.clear();
    running.completed_depth = 0;
    running.root_move_count = 0;
    running.duration_ms = 0;
}

}  // namespace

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
        print_hint(current_style().best_so_far());
        return line_use::dropped;
    }
    return line_use::ends_search_kept;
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
    return running.ended_by_input;
}

// While the search runs, the style tells the move it is searching at the root and
// how many root moves it has entered at this depth, that one included. Once it has
// ended, the figures are its last.
void analysis_status() {
    const bool searching = running.searching;
    const std::int64_t centiseconds = (searching ? search_elapsed_ms() : running.duration_ms) / 10;
    int left = searching ? running.root_move_count : 0;
    std::string current;
    const root_move_progress now = searching ? current_style().searching_root_move() : root_move_progress{};
    if (now.number > 0 && is_root_move(now.move)) {
        left = std::max(left - now.number, 0);
        current = " " + coordinate_text(now.move);
    }
    char counts[80];
    std::snprintf(counts, sizeof counts, "stat01: %" PRId64 " %" PRIu64 " %d %d %d", centiseconds,
                  searching ? current_style().nodes_searched() : last_result.nodes,
                  searching ? running.completed_depth + 1 : running.completed_depth, left, running.root_move_count);
    write_line(counts + current);
}
