// The text displays: the board diagram, the piece lists, the raw board, the
// principal variation, the history and the generated moves.
#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_state.h"

namespace {

// Makes the move from-to (with this promotion) of the current ply's generated moves.
void play(int from, int to, int promote = 0) {
    // Squares are numbered rank * 16 + file, both from 0, so e2 is 1 * 16 + 4 = 20 and a8 is 112.
    // The moves of the current ply fill move_list from first_move[ply] up to, but not including,
    // first_move[ply + 1].
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        const move_rec& move = move_list[i];
        // A promoting pawn has four records with the same two squares, so the promotion code must
        // match too. It is signed: QUEEN for White, -QUEEN for Black.
        if (move.from == from && move.to == to && move.promote == promote) {
            // A failed ASSERT or FAIL leaves only this helper. A caller that must not go on has to
            // check HasFatalFailure() itself.
            ASSERT_TRUE(make_move(move)) << from << "-" << to;
            return;
        }
    }
    FAIL() << "no move " << from << "-" << to;
}

int count_lines(const std::string& text) {
    int lines = 0;
    for (const char c : text) lines += c == '\n';
    return lines;
}

const char* const START_DIAGRAM =
    "rnbqkbnr\n"
    "pppppppp\n"
    "........\n"
    "........\n"
    "........\n"
    "........\n"
    "PPPPPPPP\n"
    "RNBQKBNR\n"
    "\n";

}  // namespace

TEST(BoardDisplay, StartPosition) {
    load_position(START_FEN);
    EXPECT_EQ(capture_stdout(showBoard), START_DIAGRAM);
}

TEST(BoardDisplay, EnPassantLineBeforeTheEmptyLine) {
    load_position("8/8/8/8/4Pp2/8/8/4K2k b - e3 0 1");
    EXPECT_EQ(capture_stdout(showBoard),
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              "....Pp..\n"
              "........\n"
              "........\n"
              "....K..k\n"
              "en passant at e3\n"
              "\n");

    // A double push made on the board shows its square too.
    load_position(START_FEN);
    // No black pawn could take on e3 here, yet the line is expected: the display shows the square
    // whether or not a capture exists.
    play(20, 52);
    EXPECT_EQ(capture_stdout(showBoard),
              "rnbqkbnr\n"
              "pppppppp\n"
              "........\n"
              "........\n"
              "....P...\n"
              "........\n"
              "PPPP.PPP\n"
              "RNBQKBNR\n"
              "en passant at e3\n"
              "\n");
}

TEST(BoardDisplay, EveryPieceLetter) {
    // Both colours have all six kinds of piece on the board, with gaps between them, so each
    // letter and its case is checked once or more.
    load_position("k1q1r1b1/n1p5/8/8/8/8/5P1N/1B1R1Q1K w - - 0 1");
    EXPECT_EQ(capture_stdout(showBoard),
              "k.q.r.b.\n"
              "n.p.....\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n"
              ".....P.N\n"
              ".B.R.Q.K\n"
              "\n");
}

TEST(BoardDisplay, PieceListsInListOrder) {
    load_position(START_FEN);
    // The lists keep the order in which the FEN names the pieces, rank 8 down to rank 1. White
    // therefore starts with its pawns and Black with its back rank.
    EXPECT_EQ(capture_stdout(showPieces),
              "White\n"
              "P(a2)\nP(b2)\nP(c2)\nP(d2)\nP(e2)\nP(f2)\nP(g2)\nP(h2)\n"
              "R(a1)\nN(b1)\nB(c1)\nQ(d1)\nK(e1)\nB(f1)\nN(g1)\nR(h1)\n"
              "Black\n"
              "r(a8)\nn(b8)\nb(c8)\nq(d8)\nk(e8)\nb(f8)\nn(g8)\nr(h8)\n"
              "p(a7)\np(b7)\np(c7)\np(d7)\np(e7)\np(f7)\np(g7)\np(h7)\n");

    // A capture moves the last entry of the list into the gap.
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    // Ra1xa8. Black's list was a8, e8, h8; the h8 rook drops into the first slot, giving h8, e8.
    // White's rook keeps its slot and only its square changes.
    play(0, 112);
    EXPECT_EQ(capture_stdout(showPieces),
              "White\n"
              "R(a8)\nK(e1)\nR(h1)\n"
              "Black\n"
              "r(h8)\nk(e8)\n");

    load_position("8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(capture_stdout(showPieces), "White\nBlack\n");
}

TEST(BoardDisplay, FullBoardShowsAllSlots) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // The number before each = is the square held in the record, not the slot. The rank 8 row
    // comes first; its empty slots show 0 to 7, while the king's own record shows its real square,
    // 116.
    const std::string top =
        "  0= 0   1= 0   2= 0   3= 0 116=-3   5= 0   6= 0   7= 0 "
        "  8= 9   9= 9  10= 9  11= 9  12= 9  13= 9  14= 9  15= 9 ";
    const std::string rank_4 =
        " 64= 0  65= 0  66= 0  67= 0  68= 0  69= 0  70= 0  71= 0 "
        " 72= 9  73= 9  74= 9  75= 9  76= 9  77= 9  78= 9  79= 9 ";
    const std::string bottom =
        "112= 0 113= 0 114= 0 115= 0   4= 3 117= 0 118= 0 119= 0 "
        "120= 9 121= 9 122= 9 123= 9 124= 9 125= 9 126= 9 127= 9 ";
    // An empty rank: the shared records hold the mirrored square.
    const auto empty_rank = [](int row) {
        std::string line;
        char field[16];
        for (int slot = row * 16; slot < row * 16 + 16; ++slot) {
            // XOR with 112 flips the three rank bits and keeps the file: slot 48 (a4) gives 64,
            // and slot 56, off the board, gives 72.
            std::snprintf(field, sizeof field, "%3d=%2d ", slot ^ 112, on_board(slot) ? EMPTY : OFFBOARD);
            line += field;
        }
        return line;
    };
    // Ties the helper to a row written out by hand before it is used to build the six ranks
    // between the kings.
    ASSERT_EQ(empty_rank(3), rank_4);
    std::string expected = top + "\n";
    for (int row = 6; row >= 1; --row) expected += empty_rank(row) + "\n";
    expected += bottom + "\n\n";
    EXPECT_EQ(capture_stdout(showFullBoard), expected);
}

TEST(MoveDisplay, PrincipalVariation) {
    struct pv_case {
        std::vector<move_rec> line;
        const char* text;
    };
    // The first three fields are from, to and promotion. The fourth is the square a double push
    // passes over, here e3 = 2 * 16 + 4 = 36.
    const move_rec e2e4 = {20, 52, 0, 36, 0, 0, 0};
    const move_rec empty = {0, 0, 0, 0, 0, 0, 0};
    // The principal variation writes promotion letters in lower case for both colours, unlike the
    // history and the generated moves, where White's are capitals.
    const move_rec white_queen = {100, 116, QUEEN, 0, 0, 0, 0};
    const move_rec black_queen = {20, 4, -QUEEN, 0, 0, 0, 0};
    const move_rec black_knight = {22, 7, -KNIGHT, 0, 0, 0, 0};
    const move_rec castle = {4, 6, 0, 0, 0, CASTLE_KINGSIDE, 0};
    // Square 0 is a real square, a1, so a zero in from alone must not make a record print as
    // dashes.
    const move_rec from_a1 = {0, 16, 0, 0, 0, 0, 0};
    const pv_case cases[] = {
        {{}, "\n"},
        {{e2e4}, "e2e4 \n"},
        {{e2e4, empty}, "e2e4 -----\t\n"},
        {{e2e4, empty, white_queen}, "e2e4 -----\te7e8q \n"},
        {{empty, e2e4}, "-----\te2e4 \n"},
        {{white_queen, black_queen, black_knight}, "e7e8q e2e1q g2h1n \n"},
        {{castle, from_a1}, "e1g1 a1a2 \n"},
    };
    for (const pv_case& c : cases) {
        pv_length[0] = static_cast<std::int32_t>(c.line.size());
        // pv is global and keeps its contents between cases, so each case writes its own row and
        // length again.
        for (std::size_t i = 0; i < c.line.size(); ++i) pv[0][i] = c.line[i];
        pv[0][c.line.size()] = e2e4;  // beyond the length: not shown
        pv[1][1] = white_queen;       // another row: not shown
        pv_length[1] = 2;
        EXPECT_EQ(capture_stdout(showPV), c.text);
    }
}

TEST(MoveDisplay, HistoryIsEmptyBeforeAnyMove) {
    load_position(START_FEN);
    EXPECT_EQ(capture_stdout(showHistory), "");
    play(20, 52);
    // Once the only move is taken back nothing is printed, not even the newline that ends a
    // history with moves.
    take_back();
    EXPECT_EQ(capture_stdout(showHistory), "");
}

TEST(MoveDisplay, HistoryOfMovesMade) {
    struct step {
        int from;
        int to;
        int promote;
    };
    struct history_case {
        const char* fen;
        std::vector<step> moves;
        const char* text;
    };
    // Castling appears as the plain king move, with no tag. A capturing promotion combines both
    // marks: 97 to 112 with KNIGHT is b7xa8(N).
    const history_case cases[] = {
        {START_FEN, {{20, 52, 0}, {99, 67, 0}, {52, 67, 0}}, "e2-e4;d7-d5;e4xd5;\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {{68, 83, 0}}, "e5xd6 ep;\n"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", {{100, 116, QUEEN}}, "e7-e8(Q);\n"},
        {"r3k3/1P6/8/8/8/8/6p1/4K2R w K - 0 1", {{97, 112, KNIGHT}, {22, 7, -QUEEN}}, "b7xa8(N);g2xh1(q);\n"},
        {"4k3/8/8/8/8/8/4p3/K7 b - - 0 1", {{20, 4, -ROOK}}, "e2-e1(r);\n"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {{4, 6, 0}, {116, 114, 0}}, "e1-g1;e8-c8;\n"},
    };
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        for (const step& s : c.moves) play(s.from, s.to, s.promote);
        // Without this stop, a move that could not be played would also be reported as a wrong
        // history text.
        if (HasFatalFailure()) return;
        EXPECT_EQ(capture_stdout(showHistory), c.text);
    }
}

TEST(MoveDisplay, GeneratedMovesAnnotations) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // These records do not belong to the loaded position; the display is expected to format what
    // the list holds without checking it against the board. In the en-passant record, 68 is e5,
    // the square of the pawn taken.
    const move_rec records[] = {
        {20, 52, 0, 36, 0, 0, 0},                 // double push
        {100, 116, QUEEN, 0, 0, 0, 0},            // White promotion
        {20, 4, -QUEEN, 0, 0, 0, 0},              // Black promotion
        {67, 84, 0, 0, 68, 0, 0},                 // en passant
        {4, 6, 0, 0, 0, CASTLE_KINGSIDE, 25},     // castling
        {1, 34, 0, 0, 0, 0, 0},                   // plain
    };
    ply = 0;
    first_move[0] = 0;
    first_move[1] = 0;
    // first_move[1] serves as the running end of the segment, so after the loop it is 6 and ply 0
    // covers records 0 to 5.
    for (const move_rec& record : records) move_list[first_move[1]++] = record;
    // The double push shows its square as a raw number, not as e3. Moves are joined by a hyphen
    // even for en passant, where the history writes x.
    EXPECT_EQ(capture_stdout(showGenMoves),
              "e2-e4 [36]\n"
              "e7-e8(Q)\n"
              "e2-e1(q)\n"
              "d5-e6 ep\n"
              "e1-g1 castle\n"
              "b1-c3\n"
              "----------------------------\n");

    // Only the current ply's segment is shown.
    ply = 1;
    // Ply 1 now spans records 2 up to 3, which leaves just the black promotion.
    first_move[2] = 3;
    first_move[1] = 2;
    EXPECT_EQ(capture_stdout(showGenMoves), "e2-e1(q)\n----------------------------\n");
    // Equal bounds make the segment empty, and the closing dashes are still printed.
    first_move[2] = 2;
    EXPECT_EQ(capture_stdout(showGenMoves), "----------------------------\n");
}

TEST(MoveDisplay, GeneratedPromotionsForEitherColour) {
    load_position("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    generate_moves();
    std::string shown = capture_stdout(showGenMoves);
    // rfind with position 0 can match only at the start, so this tests a prefix. The pawn comes
    // before the king in White's list, which puts its promotions first.
    EXPECT_EQ(shown.rfind("e7-e8(Q)\ne7-e8(R)\ne7-e8(B)\ne7-e8(N)\n", 0), 0u) << shown;
    // The extra line is the row of dashes.
    EXPECT_EQ(count_lines(shown), first_move[1] - first_move[0] + 1);

    load_position("4k3/8/8/8/8/8/4p3/K7 b - - 0 1");
    generate_moves();
    shown = capture_stdout(showGenMoves);
    const std::string tail = "e2-e1(q)\ne2-e1(r)\ne2-e1(b)\ne2-e1(n)\n----------------------------\n";
    // A shorter text would make the subtraction below wrap round and substr throw, so the test
    // stops here instead.
    ASSERT_GE(shown.size(), tail.size());
    // Black's king is read from rank 8 before the pawn on e2, so here the promotions come last.
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << shown;

    load_position(START_FEN);
    generate_moves();
    shown = capture_stdout(showGenMoves);
    // Twenty opening moves, sixteen by pawns and four by knights, plus the dashes.
    EXPECT_EQ(count_lines(shown), 21);
    EXPECT_NE(shown.find("e2-e3\ne2-e4 [36]\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("g1-f3\n"), std::string::npos) << shown;
}
