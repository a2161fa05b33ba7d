// The protocol-2 clock as xboard drives it: "level", then "time" and "otim" in
// centiseconds before each move, or "st". The time a move takes is measured here as a
// GUI measures it, from the line that starts the engine to its move.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "protocol/clock_support.h"
#include "protocol/xboard2_support.h"

namespace {

// Sends the lines (the last one starts the engine) and returns the milliseconds to
// its move, or -1 when none comes.
double think_ms(engine_session& engine, const std::vector<std::string>& lines, double timeout = ENGINE_TIMEOUT) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) engine.send(lines[i]);
    const double sent = seconds_now();
    engine.send(lines.back());
    if (!engine.read_until_prefix("move ", timeout)) return -1;
    return (seconds_now() - sent) * 1000;
}

std::string level_line(const time_control& control) {
    char base[32];
    std::snprintf(base, sizeof base, "%lld:%02lld", control.base_ms / 60000, control.base_ms / 1000 % 60);
    if (control.base_ms % 1000 != 0) std::snprintf(base, sizeof base, "0:%.3f", control.base_ms / 1000.0);
    char increment[32];
    std::snprintf(increment, sizeof increment, "%g", control.increment_ms / 1000.0);
    return "level " + std::to_string(control.moves_per_control) + " " + base + " " + increment;
}

// The engine plays both sides from the start, as xboard would have it play against
// itself: before each move the clocks of the side to move ("time") and of the other
// ("otim"), then "go". With `send_time` false the engine is told the control alone
// and keeps its own clock (one clock for both sides here, so that it runs down
// twice as fast as either side's).
game_on_the_clock play_on_the_clock(const time_control& control, int plies, bool send_time = true) {
    gui_clocks clocks(control);
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"new", "force", level_line(control), "nopost"});
    for (int ply = 0; ply < plies; ++ply) {
        const int mover = ply % 2;
        std::vector<std::string> lines;
        if (send_time) {
            lines.push_back("time " + std::to_string(clocks.left(mover) / 10));
            lines.push_back("otim " + std::to_string(clocks.left(1 - mover) / 10));
        }
        lines.push_back("go");
        const double taken_ms = think_ms(engine, lines, clocks.left(mover) / 1000.0 + 5.0);
        if (taken_ms < 0) {
            clocks.flag_fell("no move at ply " + std::to_string(ply));
            break;
        }
        if (!clocks.charge(ply, taken_ms)) break;
        // A mate or a stalemate ends the game with the result line after the move.
        const std::vector<std::string> after = exchange(engine, {"force"});
        if (index_of_prefix(after, "1-0 ") >= 0 || index_of_prefix(after, "0-1 ") >= 0 ||
            index_of_prefix(after, "1/2-1/2 ") >= 0) {
            clocks.game_over();
            break;
        }
    }
    quit_protocol2(engine);
    return clocks.result(level_line(control) + (send_time ? "" : " (no time commands)"));
}

}  // namespace

// The first move at the controls users play: a fair share of the clock, far from
// all of it. (The budget is the time plan UCI uses; its unit tests cover the
// controls too slow to play here.)
TEST(Xboard2Clock, TheFirstMoveTakesAFairShareOfTheClock) {
    struct first_move_case {
        std::string level;
        long long clock_cs;
        double least_ms;
        double most_ms;
    };
    const std::vector<first_move_case> cases = {
        {"level 0 0:15 0", 1500, 20, 1000},    // 15 s sudden death: about a fiftieth
        {"level 40 1 0", 6000, 100, 4600},     // 40 moves in 1 min: about a fortieth
        {"level 0 0:01 0.01", 100, 2, 120},    // 1 s + 0.01 s
        {"level 0 0:15 0", 50, 1, 260},        // half a second left of 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + ", time " + std::to_string(c.clock_cs));
        engine_session engine;
        start_protocol2(engine);
        exchange(engine, {"new", c.level});
        const double taken = think_ms(engine, {"time " + std::to_string(c.clock_cs),
                                               "otim " + std::to_string(c.clock_cs), "usermove e2e4"});
        std::printf("%s, time %lld: %.1f ms\n", c.level.c_str(), c.clock_cs, taken);
        EXPECT_GE(taken, c.least_ms);
        EXPECT_LE(taken, c.most_ms);
        quit_protocol2(engine);
    }
}

// "st N": at most N seconds a move, and not much less, whatever the clocks say; the
// option Move Overhead keeps more of it aside for the way to the GUI.
TEST(Xboard2Clock, AFixedTimePerMoveIsKept) {
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"new", "st 1"});
    double taken = think_ms(engine, {"time 100000", "otim 100000", "usermove e2e4"});
    EXPECT_GE(taken, 900);
    EXPECT_LE(taken, 1000);
    // The engine plans to answer 33 ms before the 600 ms left (its margin and the
    // reserve of a time per move); the reply's way through a loaded machine (what the
    // overhead is for) may take a few more, and the bound still lies far below the
    // 957 ms of the 10 ms overhead above.
    exchange(engine, {"option Move Overhead=400"});
    taken = think_ms(engine, {"time 100000", "otim 100000", "usermove d2d4"});
    EXPECT_GE(taken, 500);
    EXPECT_LE(taken, 650);
    quit_protocol2(engine);
}

// A fresh engine told "st 0.05" and no "ping" before its first move (which makes the
// table resident) still moves in time, and moves well: it makes as much of the table
// resident as a part of the move's time allows, and its search keeps to the rest (it
// moved after 0.7 s in 2 of 36 fresh starts, while the search touched the table's
// pages).
TEST(Xboard2Clock, TheFirstMoveOfAFreshEngineKeepsAShortFixedTime) {
    for (int start = 0; start < 12; ++start) {
        SCOPED_TRACE(start);
        engine_session engine;
        start_protocol2(engine);
        engine.send("new");
        engine.send("st 0.05");
        const double sent = seconds_now();
        engine.send("go");
        const std::optional<std::string> reply = engine.read_until_prefix("move ", ENGINE_TIMEOUT);
        const double taken = (seconds_now() - sent) * 1000;
        ASSERT_TRUE(reply) << "no move came";
        EXPECT_TRUE(is_start_position_move(reply->substr(5))) << *reply;
        EXPECT_LE(taken, 300);
        quit_protocol2(engine);
    }
}

// A time per move keeps a reserve of its own beside Move Overhead: with no overhead
// at all the move still arrives a few tens of milliseconds before the GUI's flag. It
// used to come 3 ms before it (997 ms for "st 1"), and xboard called the flag.
TEST(Xboard2Clock, AFixedTimePerMoveKeepsAReserveWithoutMoveOverhead) {
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"new", "st 1", "nopost", "option Move Overhead=0"});
    const double taken = think_ms(engine, {"usermove e2e4"});
    std::printf("st 1 with no move overhead: %.1f ms\n", taken);
    EXPECT_GE(taken, 900);
    EXPECT_LE(taken, 985);
    quit_protocol2(engine);
}

// The fastest controls, whole games against the clock: the flag never falls, and
// the engine still thinks for more than a moment.
TEST(Xboard2Clock, FastControlsAreNeverLostOnTime) {
    const std::vector<clock_case> cases = {
        {{1000, 10, 0}, 120, 5},   // 1 s + 0.01 s a move
        {{5000, 0, 20}, 60, 20},   // 20 moves in 5 s, and again
        {{3000, 0, 0}, 100, 10},   // 3 s for the whole game
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(level_line(c.control));
        const game_on_the_clock game = play_on_the_clock(c.control, c.plies);
        EXPECT_EQ(game.flag_fell, "");
        EXPECT_GE(game.average_think_ms, c.least_average_ms);
    }
}

// A GUI that never sends "time": the engine counts its own clock down from the
// level's base and still never runs out.
TEST(Xboard2Clock, WithoutTimeCommandsTheEngineKeepsItsOwnClock) {
    const game_on_the_clock game = play_on_the_clock({2000, 0, 0}, 60, false);
    EXPECT_EQ(game.flag_fell, "");
    EXPECT_GE(game.average_think_ms, 3);
}

// 2 min + 1 s, a common blitz control, for a few moves: a fair share every move.
TEST(SlowXboard2Clock, BlitzMovesTakeAFairShare) {
    const game_on_the_clock game = play_on_the_clock({120000, 1000, 0}, 6);
    EXPECT_EQ(game.flag_fell, "");
    EXPECT_GE(game.average_think_ms, 500);
    EXPECT_LE(game.longest_think_ms, 9000);
}
