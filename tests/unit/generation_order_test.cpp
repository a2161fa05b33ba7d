// The order and the scores of generated moves. The search breaks ties between equal
// scores by position in the segment, so the exact order is part of the engine's
// observable behaviour: piece-list order, then each piece's steps in their fixed
// order, for pawns push, double push, the +-15 capture, the +-17 capture, en passant.
#include <string>
#include <vector>

#include "move_test_support.h"

using namespace movetest;

namespace {

const char* const KIWIPETE_WHITE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const KIWIPETE_BLACK = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";

// The generated moves of the piece on `from`, in their order, with scores.
std::string moves_from(int from) {
    generate_moves();
    std::vector<move_rec> picked;
    for (const move_rec& m : segment())
        if (m.from == from) picked.push_back(m);
    return scored_text(picked);
}

std::string castling_records() {
    generate_moves();
    std::vector<move_rec> picked;
    for (const move_rec& m : segment())
        if (m.castle != 0) picked.push_back(m);
    return scored_text(picked);
}

}  // namespace

TEST(GenerationOrder, StartPositionWhite) {
    load_position(START_FEN);
    EXPECT_EQ(generated_scored_text(),
              "a2a3:0 a2a4:0 b2b3:0 b2b4:0 c2c3:0 c2c4:0 d2d3:0 d2d4:0 e2e3:0 e2e4:0 f2f3:0 f2f4:0 "
              "g2g3:0 g2g4:0 h2h3:0 h2h4:0 b1a3:0 b1c3:0 g1f3:0 g1h3:0");
    for (const move_rec& m : segment()) {
        const bool double_push = m.to - m.from == 32;
        EXPECT_EQ(m.creating_ep, double_push ? m.from + 16 : 0) << coordinate(m);
        EXPECT_EQ(m.ep_capture, 0) << coordinate(m);
        EXPECT_EQ(m.promote, 0) << coordinate(m);
        EXPECT_EQ(m.castle, 0) << coordinate(m);
    }
}

TEST(GenerationOrder, StartPositionBlack) {
    load_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(generated_scored_text(),
              "b8c6:0 b8a6:0 g8h6:0 g8f6:0 a7a6:0 a7a5:0 b7b6:0 b7b5:0 c7c6:0 c7c5:0 d7d6:0 d7d5:0 "
              "e7e6:0 e7e5:0 f7f6:0 f7f5:0 g7g6:0 g7g5:0 h7h6:0 h7h5:0");
    const move_rec e7e5 = find_generated("e7e5");
    EXPECT_EQ(e7e5.creating_ep, sq("e6"));
}

TEST(GenerationOrder, KiwipeteCountsAndTail) {
    load_position(KIWIPETE_WHITE);
    generate_moves();
    EXPECT_EQ(first_move[1] - first_move[0], 48);
    // The list ends with the first-rank pieces a1, e1, h1: the king's own steps come
    // before its two castling moves, king side first.
    const std::vector<move_rec> white = segment();
    const std::vector<move_rec> tail(white.end() - 9, white.end());
    EXPECT_EQ(scored_text(tail), "a1b1:0 a1c1:0 a1d1:0 e1f1:0 e1d1:0 e1g1:25 e1c1:25 h1g1:0 h1f1:0");

    load_position(KIWIPETE_BLACK);
    generate_moves();
    EXPECT_EQ(first_move[1] - first_move[0], 43);
    EXPECT_EQ(castling_records(), "e8g8:25 e8c8:25");
}

TEST(GenerationOrder, PieceStepOrder) {
    struct step_case {
        const char* fen;
        const char* from;
        const char* expected;
    };
    const step_case cases[] = {
        {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", "d4",
         "d4b5:0 d4c6:0 d4e6:0 d4f5:0 d4f3:0 d4e2:0 d4c2:0 d4b3:0"},
        {"4k3/8/8/8/4K3/8/8/8 w - - 0 1", "e4",
         "e4d5:0 e4e5:0 e4f5:0 e4f4:0 e4f3:0 e4e3:0 e4d3:0 e4d4:0"},
        // Rays nearest first, a capture last, then the next ray.
        {"1k1r4/8/8/8/3Q4/8/8/K7 w - - 0 1", "d4",
         "d4d5:0 d4d6:0 d4d7:0 d4d8:500 d4e4:0 d4f4:0 d4g4:0 d4h4:0 d4d3:0 d4d2:0 d4d1:0 d4c4:0 d4b4:0 "
         "d4a4:0 d4c5:0 d4b6:0 d4a7:0 d4e5:0 d4f6:0 d4g7:0 d4h8:0 d4e3:0 d4f2:0 d4g1:0 d4c3:0 d4b2:0"},
        {"4k3/8/8/1n6/8/3B4/8/4K3 w - - 0 1", "d3",
         "d3c4:0 d3b5:300 d3e4:0 d3f5:0 d3g6:0 d3h7:0 d3e2:0 d3f1:0 d3c2:0 d3b1:0"},
        {"4k3/8/8/8/8/8/1R2n3/4K3 w - - 0 1", "b2",
         "b2b3:0 b2b4:0 b2b5:0 b2b6:0 b2b7:0 b2b8:0 b2c2:0 b2d2:0 b2e2:300 b2b1:0 b2a2:0"},
        // Black uses the same step lists.
        {"4k3/8/8/8/3n4/8/8/4K3 b - - 0 1", "d4",
         "d4b5:0 d4c6:0 d4e6:0 d4f5:0 d4f3:0 d4e2:0 d4c2:0 d4b3:0"},
        {"8/8/8/8/3r4/8/3P4/K6k b - - 0 1", "d4",
         "d4d5:0 d4d6:0 d4d7:0 d4d8:0 d4e4:0 d4f4:0 d4g4:0 d4h4:0 d4d3:0 d4d2:100 d4c4:0 d4b4:0 d4a4:0"},
    };
    for (const step_case& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(moves_from(sq(c.from)), c.expected) << c.fen;
    }
}

TEST(GenerationOrder, PawnMoves) {
    struct pawn_case {
        const char* fen;
        const char* from;
        const char* expected;
    };
    const pawn_case cases[] = {
        // No double push over a blocked square, whatever stands two ahead.
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", ""},
        {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", "e2", ""},
        {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", "e2e3:0"},
        {"4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", "e7", ""},
        {"4k3/4p3/8/4N3/8/8/8/4K3 b - - 0 1", "e7", "e7e6:0"},
        // Push, double push, then the +15 capture before the +17 one (-15 before -17).
        {"4k3/8/8/8/8/3b1n2/4P3/4K3 w - - 0 1", "e2", "e2e3:0 e2e4:0 e2d3:300 e2f3:300"},
        {"4k3/4p3/3B1N2/8/8/8/8/4K3 b - - 0 1", "e7", "e7e6:0 e7e5:0 e7f6:300 e7d6:300"},
        {"4k3/8/8/3rNq2/4P3/8/8/4K3 w - - 0 1", "e4", "e4d5:500 e4f5:900"},
        // An a- or h-file pawn has one capture square; its other diagonal is off the board.
        {"4k3/8/8/8/8/1n4n1/P6P/4K3 w - - 0 1", "a2", "a2a3:0 a2a4:0 a2b3:300"},
        {"4k3/8/8/8/8/1n4n1/P6P/4K3 w - - 0 1", "h2", "h2h3:0 h2h4:0 h2g3:300"},
        {"4k3/p6p/1N4N1/8/8/8/8/4K3 b - - 0 1", "a7", "a7a6:0 a7a5:0 a7b6:300"},
        {"4k3/p6p/1N4N1/8/8/8/8/4K3 b - - 0 1", "h7", "h7h6:0 h7h5:0 h7g6:300"},
        // Beyond the start rank only single pushes.
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", "e3e4:0"},
        {"4k3/8/4p3/8/8/8/8/4K3 b - - 0 1", "e6", "e6e5:0"},
    };
    for (const pawn_case& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(moves_from(sq(c.from)), c.expected) << c.fen << " " << c.from;
    }
}

TEST(GenerationOrder, PromotionsQueenRookBishopKnight) {
    // Push to b8, then the captures to a8 (+15) and c8 (+17), each as queen, rook,
    // bishop, knight; the king's moves follow the pawn's (list order).
    load_position("n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(generated_scored_text(),
              "b7b8q:800 b7b8r:400 b7b8b:200 b7b8n:200 b7a8q:1100 b7a8r:700 b7a8b:500 b7a8n:500 "
              "b7c8q:1100 b7c8r:700 b7c8b:500 b7c8n:500 e1d2:0 e1e2:0 e1f2:0 e1f1:0 e1d1:0");
    const std::vector<move_rec> white = segment();
    const int white_codes[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(white[k].promote, white_codes[k % 4]) << coordinate(white[k]);

    // Black: to b1, then -15 (c1), then -17 (a1); the codes carry Black's sign.
    load_position("4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1");
    EXPECT_EQ(generated_scored_text(),
              "e8f8:0 e8f7:0 e8e7:0 e8d7:0 e8d8:0 b2b1q:800 b2b1r:400 b2b1b:200 b2b1n:200 "
              "b2c1q:1100 b2c1r:700 b2c1b:500 b2c1n:500 b2a1q:1300 b2a1r:900 b2a1b:700 b2a1n:700");
    const std::vector<move_rec> black = segment();
    for (int k = 5; k < 17; ++k) EXPECT_EQ(black[k].promote, -white_codes[(k - 5) % 4]) << coordinate(black[k]);
}

TEST(GenerationOrder, EnPassantFromBothSides) {
    load_position("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    ASSERT_EQ(ep_location, sq("d6"));
    EXPECT_EQ(generated_scored_text(),
              "c5c6:0 c5d6:100 e5e6:0 e5d6:100 e1d2:0 e1e2:0 e1f2:0 e1f1:0 e1d1:0");
    for (const char* text : {"c5d6", "e5d6"}) {
        const move_rec m = find_generated(text);
        EXPECT_EQ(m.ep_capture, sq("d5")) << text;
        EXPECT_EQ(m.creating_ep, 0) << text;
    }

    load_position("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
    ASSERT_EQ(ep_location, sq("e3"));
    EXPECT_EQ(generated_scored_text(),
              "e8f8:0 e8f7:0 e8e7:0 e8d7:0 e8d8:0 d4d3:0 d4e3:100 f4f3:0 f4e3:100");
    for (const char* text : {"d4e3", "f4e3"}) EXPECT_EQ(find_generated(text).ep_capture, sq("e4")) << text;
}

TEST(GenerationOrder, CastlingRecords) {
    struct castling_case {
        const char* fen;
        const char* expected;
    };
    const castling_case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1:25 e1c1:25"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8:25 e8c8:25"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "e1g1:25"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1c1:25"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", ""},
        // Every square between king and rook must be empty, b1 and b8 included.
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", ""},
        {"r3k2r/8/8/8/8/8/8/Rn2K2R w KQkq - 0 1", "e1g1:25"},
        {"r3k2r/8/8/8/8/8/8/R1B1K1bR w KQkq - 0 1", ""},
        {"r3k2r/8/8/8/8/8/8/R2QKB1R w KQkq - 0 1", ""},
        {"rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8:25"},
        {"r1b1kb1r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ""},
        {"r2qk1nr/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ""},
        // Generated in check and with attacked passage squares: make_move decides.
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1:25 e1c1:25"},
        {"4k3/8/8/8/8/8/3r1r2/R3K2R w KQ - 0 1", "e1g1:25 e1c1:25"},
    };
    for (const castling_case& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(castling_records(), c.expected) << c.fen;
        for (const move_rec& m : segment()) {
            if (m.castle == 0) continue;
            EXPECT_EQ(m.to, m.from + 2 * m.castle) << c.fen;
            EXPECT_EQ(m.from, side == WHITE ? sq("e1") : sq("e8")) << c.fen;
        }
    }
}

TEST(GenerationOrder, NoCastlingWithoutKingInList) {
    // The rights stay set, but the list the generator walks holds no king.
    load_position("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    ASSERT_EQ(board_status, WHITE_KINGSIDE);
    pieces[WHITE][0] = pieces[WHITE][1];  // the rook takes the king's slot
    board[sq("h1")] = &pieces[WHITE][0];
    board[sq("e1")] = empty_record(sq("e1"));
    piece_count[WHITE] = 1;
    generate_moves();
    EXPECT_EQ(first_move[1] - first_move[0], 14);  // the rook's rank and file
    for (const move_rec& m : segment()) {
        EXPECT_EQ(m.castle, 0) << coordinate(m);
        EXPECT_EQ(m.from, sq("h1")) << coordinate(m);
    }
}

TEST(GenerationOrder, EntriesWithoutPieceCodeAreSkipped) {
    const char* const fen = "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1";
    load_position(fen);
    const std::string plain = generated_scored_text();
    ASSERT_NE(plain, "");
    for (const int code : {0, 4, -4, 8, OFFBOARD, 100, -100}) {
        load_position(fen);
        // [rook a1, junk on c3, king e1]
        pieces[WHITE][2] = pieces[WHITE][1];
        board[sq("e1")] = &pieces[WHITE][2];
        pieces[WHITE][1] = {code, sq("c3")};
        piece_count[WHITE] = 3;
        EXPECT_EQ(generated_scored_text(), plain) << "code " << code;
    }
}

TEST(GenerationOrder, SegmentAboveTheCurrentPly) {
    load_position(START_FEN);
    generate_moves();
    const std::vector<std::string> at_root = record_texts(segment());

    for (int p = 0; p < MAX_PLY; ++p) first_move[p] = 7000 + p;
    first_move[0] = 0;
    first_move[3] = 100;
    ply = 3;
    generate_moves();
    EXPECT_EQ(first_move[4], 100 + static_cast<int>(at_root.size()));
    EXPECT_EQ(record_texts(segment()), at_root);
    EXPECT_EQ(first_move[0], 0);
    for (int p = 1; p < MAX_PLY; ++p) {
        if (p == 3 || p == 4) continue;
        EXPECT_EQ(first_move[p], 7000 + p) << "first_move[" << p << "]";
    }

    generate_captures();
    EXPECT_EQ(first_move[4], 100);
}
