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

bool mate_proved(int score, int depth) {
    if (score >= -MATE_THRESHOLD && score <= MATE_THRESHOLD) return false;
    // A side mated at ply p has no legal move there, which only a node searched
    // with depth left finds: the root must have had more than p plies of depth. A
    // mate score of a shallower search came from the table, whose lines can run in
    // a circle (a retreat, a check, a retreat) that never reaches the mate.
    const int mated_ply = MATE_SCORE - (score > 0 ? score : -score);
    return depth > mated_ply;
}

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
            if (mate_proved(score, depth) || !go_on) break;
        }
    } catch (const search_timeout&) {
        // Abandoned for time: the moves still made are taken back; pv[0][0] keeps the
        // last root move that raised alpha.
        while (ply > 0) take_back();
    }
}
