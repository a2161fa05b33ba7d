// Material evaluation: the value of a piece code and the balance of a position
// from the view of the side to move.
#include <climits>

#include "support/engine_state.h"

// The pieces' values show in the balances below. A code that names no piece, as a
// stray list entry or a corrupt move record could carry, is worth nothing, and its
// value is never read from outside the table, whatever the int.
TEST(Evaluation, ACodeThatIsNoPieceIsWorthNothing) {
    for (const int code : {EMPTY, 4, -4, 8, -8, OFFBOARD, -OFFBOARD, 100, -100, INT_MAX, INT_MIN + 1, INT_MIN})
        EXPECT_EQ(evaluatePiece(code), 0) << "code " << code;
    for (const int kind : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING}) {
        EXPECT_GT(evaluatePiece(kind), 0) << "kind " << kind;
        EXPECT_EQ(evaluatePiece(-kind), evaluatePiece(kind)) << "kind " << kind;
    }
}

TEST(Evaluation, BalanceFromTheSideToMove) {
    const struct {
        const char* fen;
        int score;
    } cases[] = {
        {START_FEN, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},
        // White a queen ahead.
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 900},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -900},
        // Knight and bishop are worth the same.
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 300},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 300},
        {"2b1k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 0},
        // R N B B N R against eight pawns.
        {"4k3/pppppppp/8/8/8/8/8/RNB1KBNR w - - 0 1", 1400},
        {"4k3/pppppppp/8/8/8/8/8/RNB1KBNR b - - 0 1", -1400},
        // Fifteen queens a side, as a set-up position may hold.
        {"qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ b - - 0 1", 0},
        {"qqqqkqqq/qqqqqqq1/8/8/8/8/QQQQQQQQ/QQQQKQQQ b - - 0 1", -900},
        // A missing king is 10400 in favour of the side that has its king.
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", 10400},
        {"8/8/8/8/8/8/8/4K3 b - - 0 1", -10400},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", -10400},
        {"4k3/8/8/8/8/8/8/Q7 b - - 0 1", 9500},
        {"8/8/8/8/8/8/8/8 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        EXPECT_EQ(evaluate(), c.score);
        const int before = evaluate();
        side = static_cast<std::int16_t>(1 - side);
        EXPECT_EQ(evaluate(), -before) << "with the other side to move";
    }
}

// Only a list's own colour counts: a White entry with code 0, 4, 8, OFFBOARD or a
// negative code adds nothing, and likewise for Black with the signs swapped. Dead
// entries beyond the counts are never read.
TEST(Evaluation, StrayCodesAndDeadEntriesCountNothing) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const int white_stray[] = {EMPTY, 4, 8, OFFBOARD, -QUEEN, -ROOK, -KING};
    const int black_stray[] = {EMPTY, -4, -8, -OFFBOARD, QUEEN, ROOK, KING};
    piece_count[WHITE] = 1;
    piece_count[BLACK] = 1;
    for (const int code : white_stray) pieces[WHITE][piece_count[WHITE]++] = {code, 0};
    for (const int code : black_stray) pieces[BLACK][piece_count[BLACK]++] = {code, 0};
    pieces[WHITE][piece_count[WHITE]] = {QUEEN, 0};   // dead
    pieces[BLACK][piece_count[BLACK]] = {-ROOK, 0};   // dead
    EXPECT_EQ(evaluate(), 0);
    side = BLACK;
    EXPECT_EQ(evaluate(), 0);

    // The one real piece added to each list still counts.
    pieces[WHITE][piece_count[WHITE]++] = {ROOK, 0};
    side = WHITE;
    EXPECT_EQ(evaluate(), 500);
    pieces[BLACK][piece_count[BLACK]++] = {-BISHOP, 0};
    EXPECT_EQ(evaluate(), 200);
}

// The score follows the lists through a capture and its take-back.
TEST(Evaluation, CaptureChangesTheBalanceAndTakeBackRestoresIt) {
    load_position("4k3/8/8/3r4/4Q3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(evaluate(), 400);
    generate_moves();
    bool made = false;
    for (int i = first_move[0]; i < first_move[1] && !made; ++i)
        if (move_list[i].from == 52 && move_list[i].to == 67) made = make_move(move_list[i]) != 0;
    ASSERT_TRUE(made);  // Qe4xd5
    EXPECT_EQ(evaluate(), -900);
    take_back();
    EXPECT_EQ(evaluate(), 400);

    // A promotion changes the pawn's code, and with it the score.
    load_position("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(evaluate(), 100);
    generate_moves();
    made = false;
    for (int i = first_move[0]; i < first_move[1] && !made; ++i)
        if (move_list[i].from == 96 && move_list[i].to == 112 && move_list[i].promote == QUEEN)
            made = make_move(move_list[i]) != 0;
    ASSERT_TRUE(made);
    EXPECT_EQ(evaluate(), -900);
    take_back();
    EXPECT_EQ(evaluate(), 100);
}
