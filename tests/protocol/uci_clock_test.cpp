// UCI time controls: the engine plays both sides of a game against a clock kept
// here as a GUI keeps it (the time from sending "go" to reading "bestmove"), and
// must never run out of time, yet use a fair share of what it has.
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/clock_support.h"
#include "protocol/uci_support.h"

namespace {

game_on_the_clock play_on_the_clock(const time_control& control, int plies) {
    gui_clocks clocks(control);
    engine_session engine;
    engine.send("uci");
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    std::string moves;
    for (int ply = 0; ply < plies; ++ply) {
        const int mover = ply % 2;
        engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        std::string go = "go wtime " + std::to_string(clocks.left(0)) + " btime " +
                         std::to_string(clocks.left(1)) + " winc " + std::to_string(control.increment_ms) +
                         " binc " + std::to_string(control.increment_ms);
        if (control.moves_per_control > 0) go += " movestogo " + std::to_string(clocks.to_go(mover));
        const double sent = seconds_now();
        engine.send(go);
        const auto answer = engine.read_until_prefix("bestmove", clocks.left(mover) / 1000.0 + 5.0);
        const double taken_ms = (seconds_now() - sent) * 1000;
        if (!answer) {
            clocks.flag_fell("no answer to " + go);
            break;
        }
        if (!clocks.charge(ply, taken_ms)) break;
        const std::string move = bestmove_of(*answer);
        if (move == "0000") {  // mate or stalemate
            clocks.game_over();
            break;
        }
        moves += " " + move;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
    return clocks.result(std::to_string(control.base_ms) + " ms + " + std::to_string(control.increment_ms) + " ms" +
                         (control.moves_per_control > 0
                              ? " per " + std::to_string(control.moves_per_control) + " moves"
                              : std::string()));
}

}  // namespace

// The fastest controls a tournament runner sets: the game goes on without the flag
// falling, and the engine still thinks for more than a moment.
TEST(UciClock, FastControlsAreNeverLostOnTime) {
    const std::vector<clock_case> cases = {
        {{1000, 10, 0}, 120, 5},    // 1 s + 0.01 s a move
        {{1000, 0, 60}, 120, 3},    // 60 moves in 1 s
        {{1000, 0, 0}, 100, 3},     // 1 s for the whole game
        {{200, 20, 0}, 60, 3},      // less than a second, with an increment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control.base_ms) + " ms + " + std::to_string(c.control.increment_ms) + " ms / " +
                     std::to_string(c.control.moves_per_control));
        const game_on_the_clock game = play_on_the_clock(c.control, c.plies);
        EXPECT_EQ(game.flag_fell, "");
        EXPECT_TRUE(game.moves_played == c.plies || game.game_over) << game.moves_played << " moves";
        EXPECT_GE(game.average_think_ms, c.least_average_ms);
    }
}

// 10 s + 0.1 s, a common fast control: a fair share of the clock on every move.
TEST(SlowUciClock, TenSecondsAndAnIncrementAreUsedFairly) {
    const game_on_the_clock game = play_on_the_clock({10000, 100, 0}, 80);
    EXPECT_EQ(game.flag_fell, "");
    EXPECT_TRUE(game.moves_played == 80 || game.game_over) << game.moves_played << " moves";
    EXPECT_GE(game.average_think_ms, 100);
}
