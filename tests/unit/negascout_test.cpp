// The NegaScout search: its bare leaves, its trace of the history and the windows
// it searches its moves with, as the trace shows them (its ply and history limits
// are in ply_limit_test.cpp).
#include "search_support.h"

namespace {

// Two bare kings far apart: every line of two plies scores 0.
constexpr const char* BARE_KINGS_FEN = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
// The same, but the first move White generates (e1d2) walks next to the black king.
constexpr const char* FIRST_MOVE_ILLEGAL_FEN = "8/8/8/8/8/2k5/8/4K3 w - - 0 1";

// Runs NegaScout from the current position; returns its trace.
std::string scout_trace(int depth, int alpha, int beta, int& value) {
    follow_pv = 0;
    return capture_stdout([&] { value = NegaScout(depth, alpha, beta); });
}

TEST(NegaScout, DepthZeroIsTheStaticEvaluationEvenWithAPieceHanging) {
    load_position(HANGING_QUEEN_FEN);
    for (const int depth : {0, -2}) {
        int value = 0;
        EXPECT_EQ(scout_trace(depth, -10000, 10000, value), "");
        EXPECT_EQ(value, -400);
    }
}

TEST(NegaScout, NoLegalMoveReturnsAlpha) {
    for (const char* fen : {BLACK_CHECKMATED_FEN, BLACK_STALEMATED_FEN}) {
        load_position(fen);
        for (const int alpha : {-10000, -37, 250}) {
            int value = 0;
            EXPECT_EQ(scout_trace(1, alpha, alpha + 100, value), "") << fen;
            EXPECT_EQ(value, alpha) << fen;
            EXPECT_EQ(pv_length[0], 0);
        }
    }
}

TEST(NegaScout, ACutOffReturnsTheBestValueBeyondBeta) {
    load_position(HANGING_QUEEN_FEN);
    int value = 0;
    // Taking the queen is searched first and reaches beta at once.
    EXPECT_EQ(scout_trace(1, -10000, 100, value), "d1xd5;\n");
    EXPECT_EQ(value, 500);
}

TEST(NegaScout, ANodeWhereNothingRaisesAlphaReturnsItWithAnEmptyLine) {
    load_position(BARE_KINGS_FEN);
    pv_length[0] = 4;
    int value = 0;
    EXPECT_EQ(scout_trace(1, 10, 20, value), "e1-d2;\ne1-e2;\ne1-f2;\ne1-f1;\ne1-d1;\n");
    EXPECT_EQ(value, 10);
    EXPECT_EQ(pv_length[0], 0);
}

TEST(NegaScout, TheTraceShowsTheWholeHistoryBeforeEachMove) {
    load_position(BARE_KINGS_FEN);
    play_game_move("e1f2");
    const std::string before = position_signature();
    int value = 0;
    EXPECT_EQ(scout_trace(1, -10000, 10000, value),
              "e1-f2;e8-f8;\ne1-f2;e8-f7;\ne1-f2;e8-e7;\ne1-f2;e8-d7;\ne1-f2;e8-d8;\n");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(position_signature(), before);
}

TEST(NegaScout, TheFirstMoveGetsTheFullWindowAndTheRestANullWindow) {
    // With every line worth 0, the first move's reply node searches all five
    // replies; after it alpha is 0, and each later move's null-window reply node is
    // cut off by its first reply.
    load_position(BARE_KINGS_FEN);
    const std::string before = position_signature();
    int value = 0;
    const std::string trace = scout_trace(2, -ROOT_BOUND, ROOT_BOUND, value);
    EXPECT_EQ(trace,
              "e1-d2;\n"
              "e1-d2;e8-f8;\n"
              "e1-d2;e8-f7;\n"
              "e1-d2;e8-e7;\n"
              "e1-d2;e8-d7;\n"
              "e1-d2;e8-d8;\n"
              "e1-e2;\n"
              "e1-e2;e8-f8;\n"
              "e1-f2;\n"
              "e1-f2;e8-f8;\n"
              "e1-f1;\n"
              "e1-f1;e8-f8;\n"
              "e1-d1;\n"
              "e1-d1;e8-f8;\n");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(coordinate_text(pv[0][0]), "e1d2") << "the first move raised alpha";
    EXPECT_EQ(position_signature(), before);
}

TEST(NegaScout, AnIllegalFirstSlotMakesTheFirstLegalMoveSearchedTwice) {
    // e1d2 is refused; e1e2 is searched with the full window, lands inside it, and,
    // not being in the first slot, is searched again with (0, beta), which its first
    // reply cuts off.
    load_position(FIRST_MOVE_ILLEGAL_FEN);
    int value = 0;
    const std::string trace = scout_trace(2, -ROOT_BOUND, ROOT_BOUND, value);
    EXPECT_EQ(trace,
              "e1-e2;\n"
              "e1-e2;c3-b4;\n"
              "e1-e2;c3-c4;\n"
              "e1-e2;c3-d4;\n"
              "e1-e2;c3-c2;\n"
              "e1-e2;c3-b2;\n"
              "e1-e2;c3-b3;\n"
              "e1-e2;c3-b4;\n"
              "e1-f2;\n"
              "e1-f2;c3-b4;\n"
              "e1-f1;\n"
              "e1-f1;c3-b4;\n"
              "e1-d1;\n"
              "e1-d1;c3-b4;\n");
    EXPECT_EQ(value, 0);
}

TEST(NegaScout, ALaterMoveThatScoutsBetterIsSearchedAgain) {
    // White Kh1, Pa2 against Kh8, Bc5. a2a3 is generated first and loses the pawn to
    // the bishop; a2a4, searched next with a null window, fails high on it and is
    // searched again with the window above it, so its reply node shows twice. The
    // king moves after it are cut off by their first reply.
    load_position("7k/8/8/2b5/8/8/P7/7K w - - 0 1");
    const std::string replies_to_a4[] = {"h8-h7", "h8-g7", "h8-g8", "c5-b6", "c5-a7", "c5-d6", "c5-e7",
                                         "c5-f8", "c5-d4", "c5-e3", "c5-f2", "c5-g1", "c5-b4", "c5-a3"};
    // After a2a3 the capture goes first and the king's first step takes its slot.
    const std::string replies_to_a3[] = {"c5xa3", "h8-g7", "h8-g8", "c5-b6", "c5-a7", "c5-d6", "c5-e7",
                                         "c5-f8", "c5-d4", "c5-e3", "c5-f2", "c5-g1", "c5-b4", "h8-h7"};
    std::string expected = "a2-a3;\n";
    for (const std::string& reply : replies_to_a3) expected += "a2-a3;" + reply + ";\n";
    expected += "a2-a4;\n";
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& reply : replies_to_a4) expected += "a2-a4;" + reply + ";\n";
    expected += "h1-g2;\nh1-g2;h8-h7;\nh1-h2;\nh1-h2;h8-h7;\n";

    int value = 0;
    EXPECT_EQ(scout_trace(2, -ROOT_BOUND, ROOT_BOUND, value), expected);
    EXPECT_EQ(value, -200);
    EXPECT_EQ(coordinate_text(pv[0][0]), "a2a4");
}

}  // namespace
