#include "strong/clock_plan.h"

#include <algorithm>

#include "search/clock_share.h"

namespace strong {

clock_limits plan_clock(const clock_situation& clock) {
    const std::int64_t moves =
        clock.moves_to_go > 0 ? std::min(clock.moves_to_go, CONTROL_MOVES) : SUDDEN_DEATH_MOVES;
    // Before a control, a reserve for its end of three of moves + 3 parts of the
    // clock (a fourteenth at forty moves to go, a quarter at ten, three quarters at
    // the last); the whole increment spent at once, the hard limit below keeping the
    // clock from running dry.
    const clock_share part = share_clock(clock, moves, 3, 100);
    const std::int64_t usable = part.usable;
    const std::int64_t share = part.share;
    // Never past a third of what is left, nor five shares, fewer as a control nears
    // (1 + a fifth of the moves to go), three fifths of that after a ponder search; of
    // that, the whole move when a depth runs on.
    std::int64_t run_on_tenths = clock.moves_to_go > 0 ? std::min<std::int64_t>(50, 10 + 2 * clock.moves_to_go) : 50;
    if (clock.pondering) run_on_tenths = std::max<std::int64_t>(10, run_on_tenths * 3 / 5);
    const std::int64_t stop = std::min(share * run_on_tenths / 10, usable / 3);
    return {std::min(share, stop), stop, true};
}

bool clock_judgement::another_depth(const search_plan& plan, std::int64_t elapsed, int score, const move_rec& best,
                                    int best_node_share) {
    if (!plan.adaptive || plan.start_limit == NO_TIME_LIMIT) return elapsed < plan.start_limit;
    if (any_ && same_move(best_, best)) ++steady_depths_;
    else steady_depths_ = 0;
    const int fall = any_ ? score_ - score : 0;
    best_ = best;
    score_ = score;
    any_ = true;
    // In percent of the base: from 150 for a move that has just become the best down
    // to 55 for one that has held six depths; a fall of the score adds up to as much
    // again (a fall of a pawn and a half or more).
    const int steadiness = std::max(55, 150 - 16 * steady_depths_);
    const int falling = 100 + std::clamp(fall, 0, 150) * 2 / 3;
    // The best move's part of the search's nodes: where the others were refuted at
    // once, most went to the best (the search has little doubt left), and where
    // other moves took long to refute, little. The base at a share of 70 %, a tenth
    // of a point less for each thousandth above it (70 % of the base for a move that
    // took every node) and one more for each below, to 150 % at the most.
    const int effort = std::min(150, 100 + (EVEN_NODE_SHARE - best_node_share) / 10);
    // The next depth takes about as long as all before it: begin it only with a
    // quarter of the budget still in hand, so that on average a move takes about the
    // budget.
    const std::int64_t budget = plan.start_limit * steadiness / 100 * falling / 100 * effort / 100;
    return elapsed < budget * 3 / 4;
}

}  // namespace strong
