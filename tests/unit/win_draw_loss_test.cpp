// The win/draw/loss model: shares that sum to 1000, a win that rises with the score
// and falls back to the loss when the score is negated, mates certain, the material
// measure and its clamp.
#include <climits>

#include "support/engine_state.h"
#include "frontend/common/win_draw_loss.h"

namespace {

constexpr int MATERIALS[] = {INT_MIN, -1, 0, 1, 4, 10, 20, 30, 39, 50, 60, 70, 78, 79, 270, INT_MAX};
constexpr int SCORES[] = {-MATE_THRESHOLD, -32000, -3000, -1000, -400, -150, -50, -1, 0,
                          1, 50, 150, 400, 1000, 3000, 32000, MATE_THRESHOLD};

}  // namespace

TEST(WinDrawLoss, SharesAreWholeAndMirrorWithTheScore) {
    for (const int material : MATERIALS) {
        for (const int score : SCORES) {
            SCOPED_TRACE(testing::Message() << "score " << score << ", material " << material);
            const auto chances = wdl_permille(score, material);
            EXPECT_EQ(chances.win + chances.draw + chances.loss, 1000);
            EXPECT_GE(chances.win, 0);
            EXPECT_GE(chances.draw, 0);
            EXPECT_GE(chances.loss, 0);
            const auto negated = wdl_permille(-score, material);
            EXPECT_EQ(negated.win, chances.loss);
            EXPECT_EQ(negated.draw, chances.draw);
            EXPECT_EQ(negated.loss, chances.win);
        }
        const auto level = wdl_permille(0, material);
        EXPECT_EQ(level.win, level.loss) << "material " << material;
    }
}

// Every centipawn from a lost to a won position: the win never falls and the loss
// never rises, and over the whole range they go from nothing to certainty.
TEST(WinDrawLoss, WinRisesWithTheScore) {
    for (const int material : MATERIALS) {
        SCOPED_TRACE(testing::Message() << "material " << material);
        auto previous = wdl_permille(-3000, material);
        EXPECT_EQ(previous.win, 0);
        EXPECT_GE(previous.loss, 995);
        for (int score = -2999; score <= 3000; ++score) {
            const auto chances = wdl_permille(score, material);
            ASSERT_GE(chances.win, previous.win) << "score " << score;
            ASSERT_LE(chances.loss, previous.loss) << "score " << score;
            previous = chances;
        }
        EXPECT_GE(previous.win, 995);
        EXPECT_EQ(previous.loss, 0);
        EXPECT_GT(wdl_permille(200, material).win, wdl_permille(100, material).win);
    }
}

TEST(WinDrawLoss, MateScoresAreCertain) {
    const struct {
        int score;
        int win;
        int loss;
    } cases[] = {
        {MATE_SCORE - 1, 1000, 0},            // mate in one
        {MATE_SCORE - 99, 1000, 0},           // mate in fifty
        {MATE_THRESHOLD + 1, 1000, 0},        // the longest mate a score announces
        {-(MATE_SCORE - 2), 0, 1000},         // mated after one move
        {-MATE_SCORE, 0, 1000},               // checkmated now
        {-(MATE_THRESHOLD + 1), 0, 1000},
        {INT_MAX, 1000, 0},
        {INT_MIN + 1, 0, 1000},
    };
    for (const auto& c : cases) {
        for (const int material : {0, 9, 78}) {
            const auto chances = wdl_permille(c.score, material);
            EXPECT_EQ(chances.win, c.win) << "score " << c.score << ", material " << material;
            EXPECT_EQ(chances.draw, 0) << "score " << c.score << ", material " << material;
            EXPECT_EQ(chances.loss, c.loss) << "score " << c.score << ", material " << material;
        }
    }
}

// What the games taught: the same lead decides more with the pieces on than in a
// bare ending, where a small lead mostly draws; material past the start's, or
// below none, counts as at the ends.
TEST(WinDrawLoss, MaterialShapesTheChances) {
    const auto opening = wdl_permille(100, 78);
    const auto ending = wdl_permille(100, 8);
    EXPECT_GT(opening.win, ending.win);
    EXPECT_GT(ending.draw, opening.draw);
    EXPECT_GT(ending.draw, 500) << "a pawn up with a few pawns and a piece left mostly draws";
    EXPECT_GT(wdl_permille(0, 4).draw, wdl_permille(0, 78).draw);
    for (const int score : SCORES) {
        const auto past_start = wdl_permille(score, 270);
        const auto at_start = wdl_permille(score, 78);
        EXPECT_EQ(past_start.win, at_start.win);
        EXPECT_EQ(past_start.loss, at_start.loss);
        const auto below_none = wdl_permille(score, -5);
        const auto none = wdl_permille(score, 0);
        EXPECT_EQ(below_none.win, none.win);
        EXPECT_EQ(below_none.loss, none.loss);
    }
}

TEST(WinDrawLoss, MaterialCountsBothSides) {
    const struct {
        const char* fen;
        int material;
    } cases[] = {
        {START_FEN, 78},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", 9},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 5},
        {"2b1k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 6},
        {"4k3/pppppppp/8/8/8/8/8/RNB1KBNR w - - 0 1", 30},
        {"qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ b - - 0 1", 270},
    };
    for (const auto& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(wdl_material(game), c.material) << c.fen;
    }
}
