// The Strong style's clock: the limits each clock gives a search, and the judgement
// of its depths, which begins another depth later while the best move changes or the
// score falls and earlier while the best move holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "strong/clock_plan.h"

namespace {

struct clock_case {
    const char* what;
    clock_situation clock;
    std::int64_t start_limit;
    std::int64_t stop_limit;
};

// 25 moves budgeted in sudden death, forty at most before a control (fewer when
// it is nearer), the overhead of the next ten kept aside and before a control a
// reserve for its end, the whole increment spent at once; never past a third of what is left nor five shares
// (fewer near a control: tests/unit/clock_reserve_test.cpp).
TEST(StrongClockPlan, EachClockGivesItsLimits) {
    const clock_case cases[] = {
        {"a minute, sudden death", {60000, 0, 0, 10}, 2395, 11975},
        {"ten seconds and a tenth", {10000, 100, 0, 10}, 495, 2475},
        {"ten moves to the control", {60000, 0, 10, 10}, 4989, 14967},
        {"a far control counts as forty moves", {60000, 0, 100, 10}, 1453, 7265},
        {"the last move before the control", {5000, 1000, 1, 50}, 408, 408},
        {"an increment far above the clock", {1000, 2000, 0, 0}, 333, 333},
        {"less than the overhead kept aside", {100, 0, 0, 10}, 0, 0},
        {"nothing left", {0, 500, 0, 10}, 0, 0},
    };
    for (const clock_case& c : cases) {
        SCOPED_TRACE(c.what);
        const clock_limits limits = strong::plan_clock(c.clock);
        EXPECT_EQ(limits.start_limit, c.start_limit);
        EXPECT_EQ(limits.stop_limit, c.stop_limit);
        EXPECT_TRUE(limits.adaptive);
        EXPECT_LE(limits.start_limit, limits.stop_limit);
    }
}

move_rec move(int from, int to) { return move_rec{from, to, 0, 0, 0, 0, 0}; }

// A completed depth: its best move and score, the latest moment (milliseconds into
// the search) at which the judgement begins another depth after it, and the best
// move's share of the nodes (thousandths; by default the share that keeps to the
// budget).
struct judged_depth {
    move_rec best;
    int score;
    std::int64_t last_start;
    int node_share = strong::EVEN_NODE_SHARE;
};

// Judges the depths in turn under `plan`: at each, another depth is begun at
// last_start and not a millisecond later.
void judge(const search_plan& plan, const std::vector<judged_depth>& depths) {
    strong::clock_judgement judgement;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        SCOPED_TRACE("depth " + std::to_string(i + 1));
        const judged_depth& depth = depths[i];
        strong::clock_judgement later = judgement;
        EXPECT_TRUE(judgement.another_depth(plan, depth.last_start, depth.score, depth.best, depth.node_share));
        EXPECT_FALSE(later.another_depth(plan, depth.last_start + 1, depth.score, depth.best, depth.node_share));
    }
}

constexpr search_plan ADAPTIVE{MAX_PLY, NO_NODE_LIMIT, 1000, 5000, true};

// From 150 % of the start limit for a move just become the best down to 55 % for one
// held six depths; another depth is begun within three quarters of that.
TEST(StrongClockPlan, ABestMoveThatHoldsSpendsLessAtEachDepth) {
    const move_rec held = move(0x14, 0x34);
    judge(ADAPTIVE, {{held, 20, 1124},
                     {held, 20, 1004},
                     {held, 20, 884},
                     {held, 20, 764},
                     {held, 20, 644},
                     {held, 20, 524},
                     {held, 20, 411},
                     {held, 20, 411}});
}

// A change of the best move starts the count again; a fall of the score adds up to
// as much again (a pawn and a half or more), a rise nothing.
TEST(StrongClockPlan, AChangedBestMoveAndAFallingScoreSpendMore) {
    const move_rec first = move(0x14, 0x34);
    const move_rec second = move(0x06, 0x25);
    judge(ADAPTIVE, {{first, 50, 1124},
                     {second, 50, 1124},     // changed
                     {second, -40, 1607},    // held, fell 90
                     {first, -400, 2249},    // changed, fell 360 (counted as 150)
                     {first, -300, 1004}});  // held, rose
}

// The best move's share of the nodes moves the budget: at 70 % it keeps to it, each
// thousandth above takes a tenth of a point off (70 % for a move that took every
// node) and each below adds one, up to 150 % (a move that took a fifth or less); it
// weighs on top of the steadiness and the fall, and a fixed plan ignores it.
TEST(StrongClockPlan, TheBestMovesShareOfTheNodesMovesTheBudget) {
    const move_rec first = move(0x14, 0x34);
    const move_rec second = move(0x06, 0x25);
    const std::pair<int, std::int64_t> first_depths[] = {
        {1000, 786}, {950, 842}, {900, 899}, {700, 1124}, {550, 1292}, {300, 1574}, {200, 1686}, {0, 1686},
    };
    for (const auto& [share, last_start] : first_depths) {
        SCOPED_TRACE("share " + std::to_string(share));
        judge(ADAPTIVE, {{first, 20, last_start, share}});
    }
    // Held two depths (steadiness 118 %) and fallen 90 (160 %), with a share of 80 %.
    judge(ADAPTIVE, {{first, 50, 1124}, {first, 50, 1004}, {first, -40, 1273, 800}});
    // A new best move with few of the nodes, held to the stop by a fixed plan.
    const search_plan fixed{MAX_PLY, NO_NODE_LIMIT, 700, 5000, false};
    judge(fixed, {{first, 50, 699, 900}, {second, 50, 699, 50}});
}

// Every search judges from scratch: what an earlier one judged is forgotten.
TEST(StrongClockPlan, ResetForgetsTheDepthsJudged) {
    const move_rec held = move(0x14, 0x34);
    strong::clock_judgement judgement;
    const int share = strong::EVEN_NODE_SHARE;
    for (int depth = 0; depth < 6; ++depth) judgement.another_depth(ADAPTIVE, 0, 20, held, share);
    EXPECT_FALSE(strong::clock_judgement(judgement).another_depth(ADAPTIVE, 600, 20, held, share));
    judgement.reset();
    EXPECT_TRUE(judgement.another_depth(ADAPTIVE, 1124, 20, held, share)) << "judged as the first depth of a search";
}

// A fixed plan (a ponder hit's, a move time's) begins no depth past its start limit,
// whatever the depths did; a plan without a start limit always begins another.
TEST(StrongClockPlan, FixedAndUnlimitedPlansAreNotJudged) {
    const move_rec first = move(0x14, 0x34);
    const move_rec second = move(0x06, 0x25);
    const search_plan fixed{MAX_PLY, NO_NODE_LIMIT, 700, 5000, false};
    judge(fixed, {{first, 50, 699}, {second, -300, 699}, {second, -300, 699}});
    strong::clock_judgement judgement;
    const search_plan unlimited{MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT, true};
    EXPECT_TRUE(judgement.another_depth(unlimited, INT64_MAX - 1, 0, first, 1000));
}

}  // namespace
