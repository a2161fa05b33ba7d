// The adjudication of self-play games by the searches' scores, fed a game's scores
// ply by ply.
#include <gtest/gtest.h>

#include <vector>

#include "strong/datagen/datagen.h"

namespace {

struct game_scores {
    const char* what;
    int first_ply;                // the plies played when the first score is in
    std::vector<int> scores;      // White's view, one a ply
    int result;                   // -1: the game goes on
    int decided_at;               // the index of the score that decides it
};

TEST(Adjudication, WinsAndDrawsByTheScores) {
    const std::vector<game_scores> games = {
        {"four plies at +1000 win for White", 10, {1000, 1200, 1000, 5000}, datagen::WHITE_WON, 3},
        {"four plies at -1000 win for Black", 10, {-1000, -1000, -99000, -1000}, datagen::BLACK_WON, 3},
        {"three are not enough", 10, {1000, 1000, 1000, 999}, -1, 0},
        {"the run starts again after a dip", 10, {1000, 1000, 1000, 999, 1000, 1000, 1000, 1000},
         datagen::WHITE_WON, 7},
        {"the sides must agree", 10, {1000, -1000, 1000, -1000, 1000, -1000}, -1, 0},
        {"ten level plies past ply 80 draw", 81, {0, 10, -10, 5, 0, 0, 3, -3, 10, -10}, datagen::DRAWN, 9},
        {"nine do not", 81, {0, 10, -10, 5, 0, 0, 3, -3, 11, -10}, -1, 0},
        {"drawn at ply 81 at the earliest", 71, std::vector<int>(11, 0), datagen::DRAWN, 10},
        {"level plies before ply 81 count towards the ten", 75, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, datagen::DRAWN, 9},
        {"at ply 80 not yet", 62, std::vector<int>(19, 0), -1, 0},
    };
    for (const game_scores& game : games) {
        datagen::adjudication judge;
        int result = -1;
        int decided_at = 0;
        for (std::size_t k = 0; k < game.scores.size() && result < 0; ++k) {
            result = judge.after(game.scores[k], game.first_ply + static_cast<int>(k));
            decided_at = static_cast<int>(k);
        }
        EXPECT_EQ(game.result, result) << game.what;
        if (game.result >= 0) {
            EXPECT_EQ(game.decided_at, decided_at) << game.what;
        }
    }
}

}  // namespace
