// A game against the clock as a GUI keeps it, for the tests that play the engine
// against a time control in either protocol: both sides' clocks, charged with the
// time each move took as measured here, the increment after each move and the base
// again after each control.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

struct time_control {
    long long base_ms;
    long long increment_ms;
    int moves_per_control;  // 0: the whole game
};

// A game to play from the start: its control, its length, and the least average
// think time that shows the engine uses its clock.
struct clock_case {
    time_control control;
    int plies;
    double least_average_ms;
};

struct game_on_the_clock {
    int moves_played = 0;
    double average_think_ms = 0;
    double longest_think_ms = 0;
    long long least_left_ms = 0;
    std::string flag_fell;   // which move ran out of time, if one did
    bool game_over = false;  // a side had no legal move
};

class gui_clocks {
public:
    explicit gui_clocks(const time_control& control) : control_(control) {
        for (int colour = 0; colour < 2; ++colour) {
            left_[colour] = control.base_ms;
            to_go_[colour] = control.moves_per_control;
        }
        game_.least_left_ms = control.base_ms;
    }

    long long left(int colour) const { return left_[colour]; }
    int to_go(int colour) const { return to_go_[colour]; }

    // The move of ply `ply` (White's at even plies) took `taken_ms`; false once the
    // flag has fallen.
    bool charge(int ply, double taken_ms) {
        const int mover = ply % 2;
        left_[mover] -= static_cast<long long>(taken_ms + 0.5);
        if (left_[mover] < 0) {
            game_.flag_fell = "move " + std::to_string(ply / 2 + 1) + " took " + std::to_string(taken_ms) + " ms";
            return false;
        }
        game_.least_left_ms = std::min(game_.least_left_ms, left_[mover]);
        left_[mover] += control_.increment_ms;
        if (control_.moves_per_control > 0 && --to_go_[mover] == 0) {
            to_go_[mover] = control_.moves_per_control;
            left_[mover] += control_.base_ms;
        }
        thinking_ms_ += taken_ms;
        game_.longest_think_ms = std::max(game_.longest_think_ms, taken_ms);
        ++game_.moves_played;
        return true;
    }

    void flag_fell(const std::string& why) { game_.flag_fell = why; }
    void game_over() { game_.game_over = true; }

    // The game's figures, printed with `what` naming the control.
    game_on_the_clock result(const std::string& what) {
        if (game_.moves_played > 0) game_.average_think_ms = thinking_ms_ / game_.moves_played;
        std::printf("%s: %d moves, %.1f ms a move on average, longest %.1f ms, least left %lld ms\n", what.c_str(),
                    game_.moves_played, game_.average_think_ms, game_.longest_think_ms, game_.least_left_ms);
        return game_;
    }

private:
    time_control control_;
    long long left_[2];
    int to_go_[2];
    double thinking_ms_ = 0;
    game_on_the_clock game_;
};
