// UCI time controls: the engine plays both sides of a game against a clock kept
// here as a GUI keeps it (the time from sending "go" to reading "bestmove"), and
// must never run out of time, yet use a fair share of what it has.
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

struct time_control {
    long long base_ms;
    long long increment_ms;
    int moves_per_control;  // 0: the whole game
};

struct game_on_the_clock {
    int moves_played = 0;
    double average_think_ms = 0;
    double longest_think_ms = 0;
    long long least_left_ms = 0;
    std::string flag_fell;  // which move ran out of time, if one did
    bool game_over = false; // a side had no legal move
};

game_on_the_clock play_on_the_clock(const time_control& control, int plies) {
    game_on_the_clock game;
    engine_session engine;
    engine.send("uci");
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    long long left[2] = {control.base_ms, control.base_ms};
    int to_go[2] = {control.moves_per_control, control.moves_per_control};
    game.least_left_ms = control.base_ms;
    std::string moves;
    double thinking = 0;
    for (int ply = 0; ply < plies; ++ply) {
        const int mover = ply % 2;
        engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        std::string go = "go wtime " + std::to_string(left[0]) + " btime " + std::to_string(left[1]) + " winc " +
                         std::to_string(control.increment_ms) + " binc " + std::to_string(control.increment_ms);
        if (control.moves_per_control > 0) go += " movestogo " + std::to_string(to_go[mover]);
        const double sent = seconds_now();
        engine.send(go);
        const auto answer = engine.read_until_prefix("bestmove", left[mover] / 1000.0 + 5.0);
        const double taken_ms = (seconds_now() - sent) * 1000;
        if (!answer) {
            game.flag_fell = "no answer to " + go;
            break;
        }
        left[mover] -= static_cast<long long>(taken_ms + 0.5);
        if (left[mover] < 0) {
            game.flag_fell = "move " + std::to_string(ply / 2 + 1) + " took " + std::to_string(taken_ms) + " ms";
            break;
        }
        game.least_left_ms = std::min(game.least_left_ms, left[mover]);
        left[mover] += control.increment_ms;
        if (control.moves_per_control > 0 && --to_go[mover] == 0) {
            to_go[mover] = control.moves_per_control;
            left[mover] += control.base_ms;
        }
        thinking += taken_ms;
        game.longest_think_ms = std::max(game.longest_think_ms, taken_ms);
        ++game.moves_played;
        const std::string move = bestmove_of(*answer);
        if (move == "0000") {  // mate or stalemate
            game.game_over = true;
            break;
        }
        moves += " " + move;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
    if (game.moves_played > 0) game.average_think_ms = thinking / game.moves_played;
    std::printf("%lld ms + %lld ms%s: %d moves, %.1f ms a move on average, longest %.1f ms, least left %lld ms\n",
                control.base_ms, control.increment_ms,
                control.moves_per_control > 0 ? (" per " + std::to_string(control.moves_per_control) + " moves").c_str()
                                              : "",
                game.moves_played, game.average_think_ms, game.longest_think_ms, game.least_left_ms);
    return game;
}

}  // namespace

// The fastest controls a tournament runner sets: the game goes on without the flag
// falling, and the engine still thinks for more than a moment.
TEST(UciClock, FastControlsAreNeverLostOnTime) {
    struct clock_case {
        time_control control;
        int plies;
        double least_average_ms;
    };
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
