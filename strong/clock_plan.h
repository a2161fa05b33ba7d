// The Strong style's clock: the limits a clock gives a search, and the judgement of
// its depths as they complete, which spends less while the best move holds and takes
// most of the nodes, and more when it has just changed, took few of them or the
// score is falling.
#pragma once

#include <cstdint>

#include "search/style.h"

namespace strong {

// Its depths cost about twice the one before, and its games are budgeted for fewer
// moves than the Classic style's, with the whole increment spent at once: 25 in
// sudden death, at most forty before a control (whose reserve keeps the period's
// last moves a clock).
constexpr std::int64_t SUDDEN_DEATH_MOVES = 25;
constexpr std::int64_t CONTROL_MOVES = 40;

// The best move's share of a search's nodes, in thousandths, at which the judgement
// keeps to its budget: about the middle of the shares seen at the depths a search
// stops at.
constexpr int EVEN_NODE_SHARE = 700;

// The limits on a clock: the start limit is the base of the adaptive one.
clock_limits plan_clock(const clock_situation& clock);

// How a search judged its depths so far: the best move, how many depths in a row it
// has been the best, and the last depth's score. Every search starts a fresh one.
class clock_judgement {
public:
    void reset() { *this = clock_judgement{}; }
    // After each completed depth: whether the search begins another, `elapsed`
    // milliseconds after its start, the depth's best line beginning with `best` and
    // scoring `score`, `best_node_share` thousandths of the search's nodes so far
    // spent below `best`. A fixed plan begins none after its start limit.
    bool another_depth(const search_plan& plan, std::int64_t elapsed, int score, const move_rec& best,
                       int best_node_share);

private:
    move_rec best_{};
    int steady_depths_ = 0;
    int score_ = 0;
    bool any_ = false;
};

}  // namespace strong
