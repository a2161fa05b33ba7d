// The capture search: stand pat, fail-hard bounds and what it leaves behind (its
// ply and history limits are in ply_limit_test.cpp).
#include <algorithm>

#include "search_support.h"

namespace {

// White Kg1, Qd1 against Kg8 and the pawns d5 and e6: the pawn on d5 is defended.
constexpr const char* DEFENDED_PAWN_FEN = "6k1/8/4p3/3p4/8/8/8/3Q2K1 w - - 0 1";

TEST(Quiescence, StandPatAtOrAboveBetaReturnsBetaBeforeGenerating) {
    load_position(DEFENDED_PAWN_FEN);
    ASSERT_EQ(evaluate(), 700);
    for (const int beta : {700, 500}) {
        first_move[1] = -1;  // a generation would overwrite it
        nodes = 0;
        EXPECT_EQ(NegaMaxQuiescent(-10000, beta), beta);
        EXPECT_EQ(first_move[1], -1) << "captures were generated";
        EXPECT_EQ(nodes, 1u);
    }
}

TEST(Quiescence, WithoutCapturesTheResultIsStandPatInsideTheWindow) {
    load_position(ROOK_UP_FEN);
    ASSERT_EQ(evaluate(), 500);
    struct window_case {
        int alpha;
        int beta;
        int expected;
    };
    const window_case cases[] = {
        {-10000, 10000, 500},
        {499, 501, 500},
        {600, 700, 600},   // alpha above stand pat
        {500, 700, 500},
        {-100, 100, 100},  // stand pat fails high
    };
    for (const window_case& c : cases) {
        pv_length[0] = 9;
        EXPECT_EQ(NegaMaxQuiescent(c.alpha, c.beta), c.expected) << "(" << c.alpha << ", " << c.beta << ")";
        if (c.expected < c.beta) {
            EXPECT_EQ(pv_length[0], 0) << "the line of ply 0 is emptied";
        }
    }
}

TEST(Quiescence, ALosingCaptureOfADefendedPawnIsNotTaken) {
    load_position(DEFENDED_PAWN_FEN);
    nodes = 0;
    EXPECT_EQ(NegaMaxQuiescent(-10000, 10000), 700);
    EXPECT_EQ(pv_length[0], 0);
    EXPECT_EQ(nodes, 3u) << "Qxd5, then exd5 for Black";
}

TEST(Quiescence, TakesAnUndefendedQueenAndRecordsTheCapture) {
    load_position(HANGING_QUEEN_FEN);
    ASSERT_EQ(evaluate(), -400);
    nodes = 0;
    EXPECT_EQ(NegaMaxQuiescent(-10000, 10000), -400 + 900);
    EXPECT_EQ(nodes, 2u);
    ASSERT_EQ(pv_length[0], 1);
    EXPECT_EQ(coordinate_text(pv[0][0]), "d1d5");

    // Black's view after the capture: the same result, negated.
    play_game_move("d1d5");
    EXPECT_EQ(NegaMaxQuiescent(-10000, 10000), -500);
}

TEST(Quiescence, ASideInCheckMayStandPat) {
    // Black is checkmated, but the capture search knows nothing of mate.
    load_position(BLACK_CHECKMATED_FEN);
    EXPECT_EQ(NegaMaxQuiescent(-10000, 10000), -500);
}

TEST(Quiescence, FailHardResultIsTheFullWindowValueClampedToTheWindow) {
    for (const char* fen : {TACTICAL_FEN, DEFENDED_PAWN_FEN, HANGING_QUEEN_FEN}) {
        load_position(fen);
        const int value = NegaMaxQuiescent(-ROOT_BOUND, ROOT_BOUND);
        for (const int alpha : {-1200, -300, -100, value - 1, value, value + 1, 250, 800}) {
            for (const int width : {1, 2, 150, 600}) {
                const int beta = alpha + width;
                EXPECT_EQ(NegaMaxQuiescent(alpha, beta), std::clamp(value, alpha, beta))
                    << fen << " window (" << alpha << ", " << beta << "), full value " << value;
            }
        }
    }
}

TEST(Quiescence, LeavesThePositionAsItFoundIt) {
    load_position(TACTICAL_FEN);
    play_game_move("e5f7");  // a capture deep in exchanges, with a history entry below the search
    const std::string before = position_signature();
    nodes = 0;
    NegaMaxQuiescent(-ROOT_BOUND, ROOT_BOUND);
    EXPECT_GT(nodes, 10u);
    EXPECT_EQ(position_signature(), before);
    check_position_invariants();
}

}  // namespace
