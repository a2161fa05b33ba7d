// Both styles' clock plans before a control: a reserve for the period's end that grows
// as the moves to go fall, with and without pondering, so that the last moves of a
// period never play on a thin clock (at 40 moves in a minute with pondering, a clock
// of 0.25 s before the 40th move, and a move of 5.8 s with 21 s left, before it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "search/classic_style.h"
#include "strong/clock_plan.h"

namespace {

struct clock_row {
    std::int64_t left;
    std::int64_t increment;
    std::int64_t moves_to_go;
    bool pondering;
    std::int64_t start_limit;  // the soft limit: no depth begun past it
    std::int64_t stop_limit;   // the hard limit
};

std::string described(const clock_row& row) {
    return std::to_string(row.left) + " ms + " + std::to_string(row.increment) + " ms, " +
           std::to_string(row.moves_to_go) + " to go" + (row.pondering ? ", pondering" : "");
}

clock_situation situation(const clock_row& row) {
    return {row.left, row.increment, row.moves_to_go, 10, row.pondering};
}

}  // namespace

TEST(ClockReserve, EachStyleGivesEachClockItsLimits) {
    const clock_row classic_rows[] = {
        // 40 moves in a minute: the first move, ten to go with 21 s left, the last two.
        {60000, 0, 40, false, 570, 4275},
        {60000, 0, 40, true, 380, 1900},
        {21000, 0, 10, false, 696, 3480},
        {21000, 0, 10, true, 464, 1508},
        {3000, 0, 2, false, 296, 742},
        {1500, 0, 1, false, 197, 247},
        {1500, 0, 1, true, 131, 247},
        // 40 moves in two hours: the reserve stops growing at END_RESERVE_CAP.
        {7200000, 0, 40, false, 71898, 539241},
        {300000, 0, 1, false, 115992, 144990},
        // No control (sudden death keeps its plan but after a ponder search), an
        // increment, and nothing left.
        {60000, 0, 0, false, 478, 3591},
        {60000, 0, 0, true, 319, 1596},
        {10000, 100, 0, false, 98, 741},
        {0, 500, 10, false, 0, 0},
    };
    const clock_row strong_rows[] = {
        // 40 moves in a minute: the first move, ten to go with 21 s left, the last two.
        {60000, 0, 40, false, 1392, 6960},
        {60000, 0, 40, true, 928, 2784},
        {21000, 0, 10, false, 1607, 4821},
        {21000, 0, 10, true, 1071, 1927},
        {3000, 0, 2, false, 396, 396},
        {1500, 0, 1, false, 123, 123},
        {1500, 0, 1, true, 123, 123},
        // 40 moves in two hours: the reserve stops growing at END_RESERVE_CAP.
        {7200000, 0, 40, false, 179747, 898735},
        {300000, 0, 1, false, 96660, 96660},
        // No control (sudden death keeps its plan but after a ponder search), an
        // increment, and nothing left.
        {60000, 0, 0, false, 2395, 11975},
        {60000, 0, 0, true, 1596, 4788},
        {10000, 100, 0, false, 495, 2475},
        {0, 500, 10, false, 0, 0},
    };
    for (const clock_row& row : classic_rows) {
        const clock_limits limits = classic_style().plan_clock(situation(row));
        SCOPED_TRACE("Classic, " + described(row));
        EXPECT_EQ(limits.start_limit, row.start_limit);
        EXPECT_EQ(limits.stop_limit, row.stop_limit);
    }
    for (const clock_row& row : strong_rows) {
        const clock_limits limits = strong::plan_clock(situation(row));
        SCOPED_TRACE("Strong, " + described(row));
        EXPECT_EQ(limits.start_limit, row.start_limit);
        EXPECT_EQ(limits.stop_limit, row.stop_limit);
    }
}

namespace {

// A period of 40 moves in a minute played out, each move taking `spent` tenths of
// its soft limit (at most its hard limit): the clock left before the period's last
// move.
std::int64_t left_before_the_last_move(engine_style* classic, bool pondering, int spent_tenths) {
    std::int64_t left = 60000;
    for (std::int64_t to_go = 40; to_go > 1; --to_go) {
        const clock_situation clock{left, 0, to_go, 10, pondering};
        const clock_limits limits = classic != nullptr ? classic->plan_clock(clock) : strong::plan_clock(clock);
        left -= std::min(limits.start_limit * spent_tenths / 10, limits.stop_limit) + 10;
    }
    return left;
}

}  // namespace

// Moves that run on well past their soft limit, as a ponder search's do (its depth
// under way is deep when the prediction comes true), still leave the period's last
// move more than a second; moves that keep to it leave it more.
TEST(ClockReserve, APeriodsLastMoveKeepsAClock) {
    for (const bool pondering : {false, true}) {
        SCOPED_TRACE(pondering ? "pondering" : "not pondering");
        // The Classic style's depths, each some five times the one before, run on
        // to about three times its soft limit; the Strong style's, judged as they go,
        // to about twice its. Before, the period's last move had 0.79 s and 0.17 s.
        EXPECT_GE(left_before_the_last_move(&classic_style(), pondering, 30), 2000);
        EXPECT_GE(left_before_the_last_move(nullptr, pondering, 20), 800);
        EXPECT_GE(left_before_the_last_move(&classic_style(), pondering, 10), 20000);
        EXPECT_GE(left_before_the_last_move(nullptr, pondering, 10), 6000);
    }
}
