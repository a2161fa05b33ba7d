#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "display/util.h"
#include "search/search.h"

std::int32_t max_time = 10;
std::int32_t max_depth = 32;
std::int32_t selective_depth = 0;
int wanted_mate_moves = 0;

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

bool mate_ends_search(int score, int depth, int wanted_mate) {
    if (!mate_proved(score, depth)) return false;
    const int moves = mate_moves(score);
    return wanted_mate == 0 || (moves > 0 && moves <= wanted_mate);
}

bool mate_ends_deepening(int score, int depth) { return mate_ends_search(score, depth, wanted_mate_moves); }

namespace {

// The legal moves at the root that the search may consider, at most `wanted` of
// them counted.
int legal_root_moves(int wanted) {
    generate_moves();
    drop_excluded_root_moves();
    int legal = 0;
    for (int i = first_move[0]; i < first_move[1] && legal < wanted; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            ++legal;
        }
    }
    return legal;
}

// The lines of the depth under way, in the order they were searched.
pv_line depth_lines[MAX_MULTI_PV];

// Searches the root once for each of `lines` lines at `depth`, each search with the
// moves of the lines before it excluded, and leaves them in pv_lines best first,
// the best in row 0 of the principal-variation table. `searched` counts the lines
// done, for a search cut off on the way.
void search_lines(int depth, int lines, int& searched) {
    for (searched = 0; searched < lines; ++searched) {
        // Each search follows its line of the previous depth, if there was one.
        if (lines > 1 && searched < pv_line_count) pv_row_from_line(pv_lines[searched]);
        excluded_root_move_count = searched;
        follow_pv = 1;
        const int score = NegaMax(depth, -ROOT_BOUND, ROOT_BOUND);
        depth_lines[searched] = pv_line_from_row(score);
        if (searched + 1 < lines) excluded_root_moves[searched] = pv[0][0];
    }
    excluded_root_move_count = 0;
    // The table can make a later line score above an earlier one.
    order_lines(depth_lines, lines, pv_lines);
    pv_line_count = lines;
    if (lines > 1) pv_row_from_line(pv_lines[0]);
}

}  // namespace

void deepen(iteration_report after_iteration) {
    done = 0;
    int lines = 1;
    int searched = 0;
    pv_line_count = 0;
    const std::int32_t root_hply = hply;
    try {
        start_time = getTime();
        nodes = 0;
        ply = 0;
        // In 64 bits: no time setting can overflow the deadline.
        stop_time = start_time + max_time;
        clear_pv();
        if (multi_pv > 1) lines = std::max(1, legal_root_moves(std::min(multi_pv, MAX_MULTI_PV)));
        // Beyond MAX_PLY every iteration would search the same tree again, cut at the
        // same ply limit; a stalemated root would print such lines for ever.
        const int last_depth = max_depth < MAX_PLY ? max_depth : MAX_PLY;
        for (int depth = 1; depth <= last_depth; ++depth) {
            selective_depth = 0;
            search_lines(depth, lines, searched);
            const int score = pv_lines[0].score;
            const bool go_on = after_iteration(depth, score);
            if (mate_ends_deepening(score, depth) || !go_on) break;
        }
    } catch (const search_timeout&) {
        // Abandoned for time: the moves still made are taken back; pv[0][0] keeps the last root move that raised alpha, unless the depth's
        // first line, searched over every move, is done: then its move.
        while (hply > root_hply) take_back();
        ply = 0;
        excluded_root_move_count = 0;
        if (searched > 0) {
            pv_row_from_line(depth_lines[0]);
            root_score = depth_lines[0].score;
        }
    }
}
