// The UCI time budget and the reading of "go": what each control and each value
// give, and that no control is lost even when every move runs to its limit.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/common/input.h"
#include "frontend/uci/uci.h"
#include "search/search.h"

namespace {

go_request go(const std::string& line) { return parse_go(words_of(line)); }

struct time_control {
    long long base_ms;
    long long increment_ms;
    int moves_per_control;  // 0: the whole game
};

// Plays `moves` moves of one side on the clock, each taking all the time its plan
// allows and `latency_ms` more, and returns the least time the clock showed after a
// move (negative once the flag has fallen).
long long least_left_at_the_limit(const time_control& control, int moves, long long latency_ms) {
    long long left = control.base_ms;
    long long least = left;
    for (int move = 0; move < moves; ++move) {
        const int to_go = control.moves_per_control > 0 ? control.moves_per_control - move % control.moves_per_control : 0;
        std::string line = "go wtime " + std::to_string(left) + " btime 1000 winc " +
                           std::to_string(control.increment_ms) + " binc 0";
        if (to_go > 0) line += " movestogo " + std::to_string(to_go);
        const search_plan plan = plan_search(go(line), WHITE);
        left -= plan.stop_limit + latency_ms;
        least = std::min(least, left);
        if (left < 0) break;
        left += control.increment_ms;
        if (to_go == 1) left += control.base_ms;
    }
    return least;
}

}  // namespace

TEST(TimePlan, NoControlIsLostEvenWhenEveryMoveRunsToItsLimit) {
    struct control_case {
        time_control control;
        int moves;
        long long latency_ms;  // the way to the interface, which the plan keeps 10 ms a move for by default
    };
    const std::vector<control_case> cases = {
        {{1000, 10, 0}, 150, 3},     {{1000, 0, 60}, 150, 3},   {{200, 20, 0}, 150, 3},
        {{10000, 100, 0}, 150, 3},   {{60000, 0, 40}, 150, 3},  {{5000, 0, 1}, 150, 3},
        {{1000, 0, 2}, 150, 3},      {{180000, 2000, 0}, 150, 3}, {{300000, 0, 0}, 150, 3},
        // Without an increment a whole game's clock only shrinks: every answer's way
        // to the interface is paid from it.
        {{1000, 0, 0}, 100, 1},      {{100, 0, 0}, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control.base_ms) + " + " + std::to_string(c.control.increment_ms) + " / " +
                     std::to_string(c.control.moves_per_control));
        EXPECT_GT(least_left_at_the_limit(c.control, c.moves, c.latency_ms), 0);
    }
}

TEST(TimePlan, AFairShareOfTheClock) {
    // 10 s + 0.1 s: about a fiftieth of the clock and half the increment, a quarter
    // of a second; a depth may be begun up to two fifths of that.
    const search_plan ten = plan_search(go("go wtime 10000 btime 10000 winc 100 binc 100"), WHITE);
    EXPECT_GE(ten.stop_limit, 500);
    EXPECT_LE(ten.stop_limit, 1000);
    EXPECT_GE(ten.start_limit, 80);
    EXPECT_LE(ten.start_limit, ten.stop_limit);
    // Black's clock for Black.
    const search_plan black = plan_search(go("go wtime 10 btime 10000 winc 0 binc 100"), BLACK);
    EXPECT_EQ(black.stop_limit, ten.stop_limit);
    // 1 s + 0.01 s: still tens of milliseconds.
    const search_plan fast = plan_search(go("go wtime 1000 btime 1000 winc 10 binc 10"), WHITE);
    EXPECT_GE(fast.stop_limit, 40);
    EXPECT_GE(fast.start_limit, 5);
    // The last move before the clock is refilled keeps a reserve: it takes at most a
    // sixth of what is left.
    const search_plan last = plan_search(go("go wtime 400 btime 400 movestogo 1"), WHITE);
    EXPECT_GT(last.stop_limit, 50);
    EXPECT_LE(last.stop_limit, 400 / 6);
    // Nothing left: the first look at the clock ends the search.
    for (const char* line : {"go wtime 0 btime 0", "go wtime -50 btime 5", "go wtime 1 btime 1 winc 1000"})
        EXPECT_EQ(plan_search(go(line), WHITE).stop_limit, 0) << line;
}

// The move overhead is kept aside for each of the next moves: a larger one leaves a
// move less time, and an interface as slow as the overhead says still never sees the
// flag fall. A move time is not shortened by it.
TEST(TimePlan, TheMoveOverheadShortensTheBudget) {
    std::int64_t previous = INT64_MAX;
    for (const std::int64_t overhead : {MIN_MOVE_OVERHEAD_MS, DEFAULT_MOVE_OVERHEAD_MS, std::int64_t{100},
                                        std::int64_t{500}, MAX_MOVE_OVERHEAD_MS}) {
        SCOPED_TRACE(overhead);
        move_overhead_ms = overhead;
        const search_plan plan = plan_search(go("go wtime 10000 btime 10000 winc 100 binc 100"), WHITE);
        EXPECT_LT(plan.stop_limit, previous);
        previous = plan.stop_limit;
        EXPECT_EQ(plan_search(go("go movetime 200"), WHITE).stop_limit, 197);
    }
    EXPECT_EQ(previous, 0) << "5 s a move kept aside leaves nothing of 10 s";
    // An interface that takes half the overhead on every move, of each move's limit
    // (where its lag is less than the increment, or the clock is refilled).
    struct overhead_case {
        std::int64_t overhead;
        time_control control;
    };
    const std::vector<overhead_case> cases = {
        {100, {10000, 100, 0}},    {100, {60000, 0, 40}},     {300, {60000, 0, 40}},
        {300, {180000, 2000, 0}},  {1000, {180000, 2000, 0}}, {1000, {300000, 0, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.overhead) + " ms at " + std::to_string(c.control.base_ms));
        move_overhead_ms = c.overhead;
        EXPECT_GT(least_left_at_the_limit(c.control, 150, c.overhead / 2), 0);
    }
}

TEST(TimePlan, MovetimeDepthNodesAndInfinite) {
    struct plan_case {
        std::string line;
        int depth;
        std::uint64_t nodes;
        std::int64_t stop_limit;
        std::int64_t start_limit;
    };
    const std::vector<plan_case> cases = {
        {"go movetime 200", MAX_PLY, NO_NODE_LIMIT, 197, NO_TIME_LIMIT},
        {"go movetime 1000", MAX_PLY, NO_NODE_LIMIT, 997, NO_TIME_LIMIT},
        {"go movetime 20", MAX_PLY, NO_NODE_LIMIT, 18, NO_TIME_LIMIT},
        {"go movetime 1", MAX_PLY, NO_NODE_LIMIT, 1, NO_TIME_LIMIT},
        {"go movetime -7", MAX_PLY, NO_NODE_LIMIT, 0, NO_TIME_LIMIT},
        {"go depth 9", 9, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go depth 0", 0, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go depth -4", 0, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go depth 500", MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go nodes 5000", MAX_PLY, 5000, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go nodes -5", MAX_PLY, 0, NO_TIME_LIMIT, NO_TIME_LIMIT},
        {"go", MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
        // "infinite" sets no clock, whatever else comes with it.
        {"go infinite wtime 10 movetime 10 depth 7", 7, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const search_plan plan = plan_search(go(c.line), WHITE);
        EXPECT_EQ(plan.depth, c.depth);
        EXPECT_EQ(plan.nodes, c.nodes);
        EXPECT_EQ(plan.stop_limit, c.stop_limit);
        EXPECT_EQ(plan.start_limit, c.start_limit);
    }
    // Both a clock and a move time: the earlier limit.
    EXPECT_EQ(plan_search(go("go wtime 100000 movetime 50"), WHITE).stop_limit, 47);
    EXPECT_LT(plan_search(go("go wtime 1000 movetime 5000"), WHITE).stop_limit, 1000);
}

// A value that is no number is not taken, and the word after a name is read again as
// a word of its own.
TEST(GoRequest, ValuesAreNumbersOrNothing) {
    const go_request request = go("go wtime 300 btime x winc -5 movestogo infinite depth 99999999999999999999999 nodes");
    EXPECT_EQ(request.time[WHITE], 300);
    EXPECT_FALSE(request.time[BLACK]);
    EXPECT_EQ(request.increment[WHITE], -5);
    EXPECT_FALSE(request.increment[BLACK]);
    EXPECT_FALSE(request.moves_to_go);
    EXPECT_TRUE(request.infinite) << "read again after the name that wanted a number";
    ASSERT_TRUE(request.depth);
    EXPECT_GT(*request.depth, 1000000000LL) << "saturated, not wrapped";
    EXPECT_FALSE(request.nodes);
    EXPECT_FALSE(request.perft);

    EXPECT_EQ(go("go perft 3").perft, 3);
    EXPECT_EQ(go("go perft").perft, 0) << "perft without a depth";
    EXPECT_EQ(go("go perft x").perft, 0);
    EXPECT_EQ(go("go depth 3 depth 5").depth, 5) << "the last value given";
    EXPECT_EQ(go("go searchmoves e2e4 depth 2 ponder bogus 17").depth, 2);
}
