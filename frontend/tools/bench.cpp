// The fixed-position benchmark: one middlegame searched by iterative deepening.
// Standard output carries the search's own lines; the node total, which changes
// only when the search's behaviour changes, and the speed go to standard error.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "display/util.h"
#include "frontend/frontend.h"
#include "frontend/tools/tools.h"
#include "search/search.h"
#include "search/style.h"

void it_main(int depth) {
    mode = MODE_BENCHMARK;
    readFEN("2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1");
    std::printf("board status = %d\n", board_status);
    showBoard();
    max_depth = depth;
    const std::int64_t started = getTime();
    const auto clock_started = std::chrono::steady_clock::now();
    static search_result result;
    int score = 0;
    for (int iteration = 1; iteration <= max_depth; ++iteration) {
        score = current_style().iterate(iteration, score, result);
        std::printf("depth=%d x=%d\n", iteration, score);
        showLine(result.standing.moves, result.standing.length);
        std::printf("*****\n");
        if (mate_proved(score, iteration)) break;
    }
    std::printf("Iterative deepening completed in %d seconds.\n", static_cast<int>(getTime() - started));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clock_started).count();
    std::fprintf(stderr, "nodes %" PRIu64 "\n", result.nodes);
    std::fprintf(stderr, "nps %.0f\n", seconds > 0 ? static_cast<double>(result.nodes) / seconds : 0.0);
}
