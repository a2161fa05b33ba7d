// Squares, piece letters and moves as text.
#include <cstring>
#include <string>

#include "support/engine_state.h"

// A square number is 16 times the rank index plus the file index: 52 = 3 * 16 + 4 is e4, and 83 =
// 5 * 16 + 3 is d6.
TEST(Notation, SquareTexts) {
    const struct {
        int square;
        const char* text;
    } cases[] = {{0, "a1"}, {7, "h1"}, {20, "e2"}, {52, "e4"}, {36, "e3"}, {83, "d6"}, {112, "a8"}, {119, "h8"}};
    for (const auto& c : cases) {
        // The filler leaves no terminator in the buffer, so the comparison succeeds only if
        // convertLocation writes one after the two characters.
        char out[3] = {'#', '#', '#'};
        convertLocation(c.square, out);
        EXPECT_STREQ(out, c.text) << "square " << c.square;
    }
}

// Every square's text converts back to the square; convertAlgy takes the rank
// character first.
TEST(Notation, SquareTextRoundTrip) {
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        // Half of each row of 16 numbers lies off the board and has no text to convert.
        if (!on_board(s)) continue;
        char out[3];
        convertLocation(s, out);
        ASSERT_EQ(out[0], 'a' + s % 16);
        ASSERT_EQ(out[1], '1' + s / 16);
        ASSERT_EQ(convertAlgy(out[1], out[0]), s) << out;
    }
}

// Rank and file fall back separately: '9' with 'e' gives rank 1 and file e, square 4, while '5'
// with 'i' keeps rank 5 and takes file a, 4 * 16 + 0 = 64. Swapped arguments fail both ranges and
// give 0 rather than an error.
TEST(Notation, ConvertAlgyTable) {
    const struct {
        char rank;
        char file;
        int square;
    } cases[] = {
        {'2', 'e', 20}, {'8', 'h', 119}, {'1', 'a', 0}, {'4', 'e', 52}, {'8', 'a', 112}, {'1', 'h', 7},
        // Outside '2'..'8' the rank is 1; outside 'b'..'h' the file is a.
        {'9', 'e', 4}, {'0', 'e', 4}, {'x', 'e', 4}, {'\0', 'e', 4},
        {'5', 'i', 64}, {'5', 'z', 64}, {'5', 'E', 64}, {'5', '`', 64}, {'5', '\0', 64},
        {'9', 'i', 0}, {'\0', '\0', 0},
        // The arguments the other way round mean another square.
        {'e', '2', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertAlgy(c.rank, c.file), c.square)
            << "rank '" << c.rank << "' (" << int(c.rank) << "), file '" << c.file << "' (" << int(c.file) << ")";
}

// convertPiece takes the case from the sign of the code, upper for positive and lower for
// negative; convertPiece2 gives the lower-case letter for both signs. Each also terminates the
// text, so a buffer needs two characters.
TEST(Notation, PieceLetters) {
    const struct {
        int code;
        const char* by_colour;
        const char* lower;
    } cases[] = {
        {PAWN, "P", "p"},    {KNIGHT, "N", "n"},   {BISHOP, "B", "b"},   {ROOK, "R", "r"},
        {QUEEN, "Q", "q"},   {KING, "K", "k"},     {-PAWN, "p", "p"},    {-KNIGHT, "n", "n"},
        {-BISHOP, "b", "b"}, {-ROOK, "r", "r"},    {-QUEEN, "q", "q"},   {-KING, "k", "k"},
    };
    for (const auto& c : cases) {
        char out[2] = {'#', '#'};
        convertPiece(c.code, out);
        EXPECT_STREQ(out, c.by_colour) << "code " << c.code;
        char lower[2] = {'#', '#'};
        convertPiece2(c.code, lower);
        EXPECT_STREQ(lower, c.lower) << "code " << c.code;
    }
}

// For such a code neither function writes a letter or a terminator. A caller that may pass one has
// to fill the buffer beforehand, or it will read whatever was there.
TEST(Notation, NoLetterForCodesThatAreNoPiece) {
    const int codes[] = {EMPTY, 4, -4, 8, -8, OFFBOARD, -OFFBOARD, 100};
    for (const int code : codes) {
        char out[2] = {'#', '!'};
        convertPiece(code, out);
        EXPECT_EQ(out[0], '#') << "code " << code;
        EXPECT_EQ(out[1], '!') << "code " << code;
        char lower[2] = {'#', '!'};
        convertPiece2(code, lower);
        EXPECT_EQ(lower[0], '#') << "code " << code;
        EXPECT_EQ(lower[1], '!') << "code " << code;
    }
}

// The text comes from the two squares and the promotion piece alone. Castling is written as the
// king's own move (4 to 6 is e1g1), and en passant shows no trace of the captured pawn's square,
// 68. The flag forces a lower-case promotion letter; without it the sign decides, so QUEEN gives Q
// and -QUEEN gives q. An all-zero record still prints, as a1a1.
TEST(Notation, MoveTexts) {
    const struct {
        move_rec move;
        bool lower_case_promotion;
        const char* text;
    } cases[] = {
        {{20, 52, 0, 36, 0, 0, 0}, true, "e2e4"},
        {{20, 52, 0, 36, 0, 0, 0}, false, "e2e4"},
        {{4, 6, 0, 0, 0, CASTLE_KINGSIDE, 25}, true, "e1g1"},
        {{116, 114, 0, 0, 0, CASTLE_QUEENSIDE, 25}, false, "e8c8"},
        {{67, 84, 0, 0, 68, 0, 100}, true, "d5e6"},
        {{100, 116, QUEEN, 0, 0, 0, 800}, true, "e7e8q"},
        {{100, 116, QUEEN, 0, 0, 0, 800}, false, "e7e8Q"},
        {{20, 4, -QUEEN, 0, 0, 0, 800}, true, "e2e1q"},
        {{20, 4, -QUEEN, 0, 0, 0, 800}, false, "e2e1q"},
        {{96, 113, KNIGHT, 0, 0, 0, 0}, false, "a7b8N"},
        {{96, 113, KNIGHT, 0, 0, 0, 0}, true, "a7b8n"},
        {{23, 6, -ROOK, 0, 0, 0, 0}, false, "h2g1r"},
        {{103, 119, BISHOP, 0, 0, 0, 0}, false, "h7h8B"},
        {{0, 0, 0, 0, 0, 0, 0}, true, "a1a1"},
        {{0, 119, 0, 0, 0, 0, 0}, true, "a1h8"},
    };
    for (const auto& c : cases) {
        char out[8];
        // The longest text is four square characters, a promotion letter and the terminator, six
        // in all. The last two bytes of the buffer serve as guards.
        std::memset(out, '#', sizeof out);
        move_text(c.move, c.lower_case_promotion, out);
        EXPECT_STREQ(out, c.text);
        // Nothing beyond the six characters a move text may take is touched.
        EXPECT_EQ(out[6], '#') << c.text;
        EXPECT_EQ(out[7], '#') << c.text;
    }
}
