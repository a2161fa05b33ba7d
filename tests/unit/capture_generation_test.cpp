// The capture generator: captures, en-passant captures and every promotion, in the
// order of the full generator.
#include <random>
#include <string>
#include <vector>

#include "move_test_support.h"

using namespace movetest;

namespace {

// Positions for the random games: openings, castling, promotions, pawn endings.
const char* const GAME_STARTS[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1",
    "8/2k1p3/3pP3/3P2K1/8/8/8/8 w - - 0 1",
    "3k4/3pp3/8/8/8/8/3PP3/3K4 b - - 0 1",
};

}  // namespace

TEST(CaptureGeneration, StartPositionHasNone) {
    for (const char* fen : {START_FEN, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}) {
        load_position(fen);
        first_move[1] = 55;
        generate_captures();
        EXPECT_EQ(first_move[1], first_move[0]) << fen;
    }
}

TEST(CaptureGeneration, KiwipeteOrder) {
    load_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(captures_scored_text(),
              "d5e6:100 e5d7:100 e5f7:100 e5g6:100 f3f6:300 f3h3:100 e2a6:300 g2h3:100");
    load_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
    generate_captures();
    EXPECT_EQ(first_move[1] - first_move[0], 7);
}

TEST(CaptureGeneration, Cases) {
    struct capture_case {
        const char* fen;
        const char* expected;
    };
    const capture_case cases[] = {
        // A quiet promotion stays in.
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q:800 b7b8r:400 b7b8b:200 b7b8n:200"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1q:800 b2b1r:400 b2b1b:200 b2b1n:200"},
        {"n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         "b7b8q:800 b7b8r:400 b7b8b:200 b7b8n:200 b7a8q:1100 b7a8r:700 b7a8b:500 b7a8n:500 "
         "b7c8q:1100 b7c8r:700 b7c8b:500 b7c8n:500"},
        // A blocked pawn about to promote may still take.
        {"1rn1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8q:1100 b7c8r:700 b7c8b:500 b7c8n:500"},
        // One record per ray at most: the first piece met, if it is an enemy.
        {"4k3/r7/8/8/8/8/8/R3K3 w - - 0 1", "a1a7:500"},
        {"4k3/N7/8/8/8/8/8/R3K3 w - - 0 1", ""},
        {"4k3/r7/8/8/p7/8/8/R3K3 w - - 0 1", "a1a4:100"},
        // En passant with the target square empty.
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "c5d6:100 e5d6:100"},
        {"4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", "d4e3:100 f4e3:100"},
        // The king takes what stands next to it; castling rights give nothing here.
        {"4k3/8/8/8/8/8/3nr3/R3K2R w KQ - 0 1", "e1d2:300 e1e2:500"},
        // Pawns without anything to take give nothing, pushes included.
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", ""},
    };
    for (const capture_case& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(captures_scored_text(), c.expected) << c.fen;
    }
    // The en-passant records carry the square of the pawn taken.
    load_position("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    generate_captures();
    for (const move_rec& m : segment()) EXPECT_EQ(m.ep_capture, sq("d5")) << coordinate(m);
}

// The capture list is the full list without quiet piece moves, castling and pawn
// pushes that do not promote, the rest identical and in the same relative order.
TEST(CaptureGeneration, IsTheFullListFiltered) {
    std::mt19937 random(20240611);
    int positions = 0;
    int with_captures = 0;
    for (const char* fen : GAME_STARTS) {
        for (int game = 0; game < 6; ++game) {
            random_game(fen, 80, random, [&] {
                if (HasFatalFailure()) return;
                generate_moves();
                std::vector<move_rec> expected;
                for (const move_rec& m : segment())
                    if (board[m.to]->type != EMPTY || m.ep_capture != 0 || m.promote != 0) expected.push_back(m);
                generate_captures();
                const std::vector<std::string> got = record_texts(segment());
                ASSERT_EQ(got, record_texts(expected)) << "after " << hply << " moves from " << fen;
                ++positions;
                if (!got.empty()) ++with_captures;
            });
            if (HasFatalFailure()) return;
        }
    }
    // The games really offered captures to compare.
    EXPECT_GT(with_captures, positions / 4);
}
