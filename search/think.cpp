#include <cinttypes>
#include <cstdio>

#include "display/util.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// "  3    25     1       812 e2e4 e7e5 g1f3 ": depth, score, whole seconds, nodes.
bool print_search_line(int depth, int score) {
    std::printf("%3d %5d %5d %9" PRIu64 " ", depth, score, static_cast<int>(getTime() - start_time), nodes);
    showPV();
    return true;
}

}  // namespace

void think() { deepen(print_search_line); }

void deepen(iteration_report after_iteration) {
    done = 0;
    try {
        start_time = getTime();
        nodes = 0;
        ply = 0;
        // In 64 bits: no time setting can overflow the deadline.
        stop_time = start_time + max_time;
        clear_pv();
        // Beyond MAX_PLY every iteration would search the same tree again, cut at the
        // same ply limit; a stalemated root would print such lines for ever.
        const int last_depth = max_depth < MAX_PLY ? max_depth : MAX_PLY;
        for (int depth = 1; depth <= last_depth; ++depth) {
            follow_pv = 1;
            const int score = NegaMax(depth, -ROOT_BOUND, ROOT_BOUND);
            const bool go_on = after_iteration(depth, score);
            if (score < -MATE_THRESHOLD || score > MATE_THRESHOLD || !go_on) break;
        }
    } catch (const search_timeout&) {
        // Abandoned for time: the moves still made are taken back; pv[0][0] keeps the
        // last root move that raised alpha.
        while (ply > 0) take_back();
    }
}
