// The protocol-2 clock: what "level", "st", "sd", "time" and "otim" make of a search
// request, and the budgets the time plan then gives at the controls too slow to play
// in a test, 40 moves in 2 hours among them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/common/input.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

namespace {

bool command(bool (*handler)(const std::vector<std::string>&), const std::string& line) {
    return handler(words_of(line));
}

// A clock for both sides, in centiseconds.
void clocks(long long engine_cs, long long opponent_cs) {
    ASSERT_TRUE(time_command(words_of("time " + std::to_string(engine_cs)), true));
    ASSERT_TRUE(time_command(words_of("otim " + std::to_string(opponent_cs)), false));
}

class XboardClock : public ::testing::Test {
protected:
    void SetUp() override {
        readFEN(START_FEN);
        reset_clock_for_new_game();
    }
};

}  // namespace

// The base as minutes or minutes and seconds, fractions allowed, whatever follows
// passed over; the increment in seconds, fractions allowed.
TEST_F(XboardClock, LevelReadsItsBaseAndIncrement) {
    struct level_case {
        std::string line;
        long long base_ms;
        long long increment_ms;
        int moves_to_go;  // 0: none
    };
    const std::vector<level_case> cases = {
        {"level 40 5 0", 300000, 0, 40},       {"level 40 0:30 0", 30000, 0, 40},
        {"level 0 2 12", 120000, 12000, 0},    {"level 0 0:15 0", 15000, 0, 0},
        {"level 0 0:01 0.01", 1000, 10, 0},    {"level 0 1.5 0.25", 90000, 250, 0},
        {"level 40 25+5 0", 1500000, 0, 40},   {"level 40 120 0", 7200000, 0, 40},
        {"level 1 0:05 0", 5000, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(command(level_command, c.line));
        // Before any "time", the engine's clock is the control's base.
        const go_request request = clock_request(true);
        ASSERT_TRUE(request.time[WHITE]);
        EXPECT_EQ(*request.time[WHITE], c.base_ms);
        EXPECT_EQ(request.increment[WHITE].value_or(-1), c.increment_ms);
        EXPECT_EQ(request.moves_to_go.value_or(0), c.moves_to_go);
        EXPECT_FALSE(request.move_time);
        EXPECT_FALSE(request.depth);
    }
    for (const std::string bad : {"level", "level 40 5", "level -1 5 0", "level 40 x 0", "level 40 5 x",
                                  "level 40 :30 0", "level 40 5:x 0", "level 4x 5 0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(command(level_command, bad));
    }
}

// "time" is the clock of the side to move when the engine moves; "otim" the one a
// hint for the opponent uses. Both in centiseconds, negative ones too.
TEST_F(XboardClock, TimeAndOtimAreTheTwoClocks) {
    ASSERT_TRUE(command(level_command, "level 0 5 2"));
    clocks(12345, -50);
    go_request request = clock_request(true);
    EXPECT_EQ(request.time[WHITE].value_or(0), 123450);
    EXPECT_FALSE(request.time[BLACK]);
    request = clock_request(false);
    EXPECT_EQ(request.time[WHITE].value_or(0), -500);
    readFEN("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    request = clock_request(true);
    EXPECT_EQ(request.time[BLACK].value_or(0), 123450);
    EXPECT_EQ(request.increment[BLACK].value_or(0), 2000);
    for (const std::string bad : {"time", "time x", "time 12.5", "time 1e3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(time_command(words_of(bad), true));
    }
}

// Moves to go count down with the moves made since the control began, and start
// again at each control.
TEST_F(XboardClock, MovesToGoCountTheMovesOfTheControl) {
    ASSERT_TRUE(command(level_command, "level 40 5 0"));
    const std::vector<std::pair<int, long long>> plies_and_moves_to_go = {
        {0, 40}, {1, 40}, {2, 39}, {3, 39}, {78, 1}, {79, 1}, {80, 40}, {81, 40}, {82, 39}, {158, 1}};
    for (const auto& [plies, to_go] : plies_and_moves_to_go) {
        SCOPED_TRACE(plies);
        hply = plies;
        EXPECT_EQ(clock_request(true).moves_to_go.value_or(0), to_go);
    }
    // A level in the middle of the game counts its moves from there.
    hply = 50;
    ASSERT_TRUE(command(level_command, "level 20 22 0"));
    EXPECT_EQ(clock_request(true).moves_to_go.value_or(0), 20);
    hply = 88;
    EXPECT_EQ(clock_request(true).moves_to_go.value_or(0), 1);
    // A position set up starts the count again.
    hply = 0;
    restart_move_count();
    EXPECT_EQ(clock_request(true).moves_to_go.value_or(0), 20);
}

// "st" is the time per move, less the way to the interface and a reserve of 30 ms (a
// tenth of a shorter time), whatever the clocks; "sd" limits the depth beside any
// control, until "new"; with no control at all a move takes ten seconds, kept alike.
TEST_F(XboardClock, StSdAndNoControl) {
    go_request request = clock_request(true);
    EXPECT_EQ(request.move_time.value_or(0), 10000 - DEFAULT_MOVE_OVERHEAD_MS - 30);
    EXPECT_FALSE(request.time[WHITE]);

    ASSERT_TRUE(command(st_command, "st 5"));
    clocks(100, 100);
    request = clock_request(true);
    EXPECT_EQ(request.move_time.value_or(0), 5000 - DEFAULT_MOVE_OVERHEAD_MS - 30);
    EXPECT_FALSE(request.time[WHITE]);
    ASSERT_TRUE(command(st_command, "st 0.5"));
    EXPECT_EQ(clock_request(true).move_time.value_or(0), 500 - DEFAULT_MOVE_OVERHEAD_MS - 30);
    ASSERT_TRUE(command(st_command, "st 0.2"));
    EXPECT_EQ(clock_request(true).move_time.value_or(0), 200 - DEFAULT_MOVE_OVERHEAD_MS - 20);
    ASSERT_TRUE(command(st_command, "st 0.01"));
    EXPECT_EQ(clock_request(true).move_time.value_or(-1), 0);
    for (const std::string bad : {"st", "st -1", "st x", "st 1:00"}) EXPECT_FALSE(command(st_command, bad));

    ASSERT_TRUE(command(sd_command, "sd 7"));
    EXPECT_EQ(clock_request(true).depth.value_or(0), 7);
    ASSERT_TRUE(command(level_command, "level 0 1 0"));
    request = clock_request(true);
    EXPECT_EQ(request.depth.value_or(0), 7);
    EXPECT_EQ(request.time[WHITE].value_or(0), 60000);
    ASSERT_TRUE(command(sd_command, "sd 0"));
    EXPECT_EQ(clock_request(true).depth.value_or(0), 1);
    // Up to the longest line a style reports; the plan holds it to the style's deepest.
    ASSERT_TRUE(command(sd_command, "sd 99999999999"));
    EXPECT_EQ(clock_request(true).depth.value_or(0), MAX_LINE_PLIES);
    EXPECT_EQ(plan_search(clock_request(true), WHITE).depth, MAX_PLY);
    reset_clock_for_new_game();
    EXPECT_FALSE(clock_request(true).depth);
    for (const std::string bad : {"sd", "sd x", "sd 3.5"}) EXPECT_FALSE(command(sd_command, bad));
}

// Without "time" the engine's clock runs down by each move's time and up by the
// increment, and a control's last move refills it, as the GUI's would.
TEST_F(XboardClock, WithoutTimeTheEngineChargesItsOwnClock) {
    ASSERT_TRUE(command(level_command, "level 2 0:10 0.5"));
    EXPECT_EQ(clock_request(true).time[WHITE].value_or(0), 10000);
    charge_engine_move(3000);
    hply = 2;
    EXPECT_EQ(clock_request(true).time[WHITE].value_or(0), 7500);
    charge_engine_move(1000);  // the control's last move: 10 s more
    hply = 4;
    EXPECT_EQ(clock_request(true).time[WHITE].value_or(0), 17000);
    // "new" starts the clocks again from the base.
    reset_clock_for_new_game();
    hply = 0;
    EXPECT_EQ(clock_request(true).time[WHITE].value_or(0), 10000);
}

// Numbers far beyond any clock are read, and a game's worth of moves, each refilling
// the clock with such a base, overflows neither the clock nor the budget planned
// from it (the budget overflowed after some 45 moves, the clock after some 140).
TEST_F(XboardClock, HugeNumbersNeverOverflowTheClock) {
    const std::string huge = "99999999999999999999";
    ASSERT_TRUE(command(level_command, "level 1 " + huge + ":" + huge + " " + huge));
    const long long first = clock_request(true).time[WHITE].value_or(0);
    EXPECT_GT(first, 1000LL * 3600 * 24 * 365 * 1000);  // a thousand years
    for (int move = 0; move < GAME_HISTORY_LIMIT; ++move) {
        SCOPED_TRACE(move);
        const go_request request = clock_request(true);
        ASSERT_GE(request.time[WHITE].value_or(0), first);
        const search_plan plan = plan_search(request, WHITE);
        ASSERT_GT(plan.start_limit, 0);
        ASSERT_GE(plan.stop_limit, plan.start_limit);
        charge_engine_move(5);
    }
    ASSERT_TRUE(command(level_command, "level 0 1 0"));
    clocks(-std::stoll(huge.substr(0, 18)), std::stoll(huge.substr(0, 18)));
    EXPECT_LT(clock_request(true).time[WHITE].value_or(0), 0);
    EXPECT_GT(clock_request(false).time[WHITE].value_or(0), 0);
}

// The slow controls through the plan: a fair share, never more than half the clock,
// and the last move before a control still within what is left.
TEST_F(XboardClock, SlowControlsGiveSensibleBudgets) {
    struct budget_case {
        std::string level;
        long long clock_cs;
        int plies;
        long long least_start_ms;  // the share below which no depth is begun, at least
        long long most_stop_ms;    // the hard limit, at most
    };
    const std::vector<budget_case> cases = {
        {"level 40 120 0", 720000, 0, 60000, 600000},   // 40 moves in 2 hours, move 1
        {"level 40 120 0", 30000, 78, 100000, 150000},  // move 40 with 5 minutes left
        {"level 40 1 0", 6000, 0, 500, 5000},           // 40 moves in 1 minute
        {"level 0 2 1", 12000, 0, 1000, 9000},          // 2 min + 1 s
        {"level 0 1 0", 6000, 0, 400, 4000},            // 1 min
        {"level 0 0:15 0", 1500, 0, 100, 1000},         // 15 s sudden death
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + " at ply " + std::to_string(c.plies));
        hply = 0;
        ASSERT_TRUE(command(level_command, c.level));
        hply = c.plies;
        clocks(c.clock_cs, c.clock_cs);
        const search_plan plan = plan_search(clock_request(true), WHITE);
        EXPECT_GE(plan.start_limit, c.least_start_ms);
        EXPECT_LE(plan.stop_limit, c.most_stop_ms);
        EXPECT_LE(plan.stop_limit, c.clock_cs * 10 / 2);
    }
}
