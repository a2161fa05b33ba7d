// A side in check: the moves the capture search rules out without making them are
// moves make_move refuses, and ruling one out leaves the piece lists in the order that
// refusal leaves them, so the generators walk the same lists either way.
#include <random>
#include <string>

#include "move_test_support.h"
#include "strong/check_evasions.h"

using namespace movetest;

namespace {

// The first difference of the board and the lists of two positions, or "".
std::string list_difference(const position& a, const position& b) {
    for (int colour = 0; colour < 2; ++colour) {
        if (a.piece_count[colour] != b.piece_count[colour]) return "piece counts differ";
        for (int k = 0; k < a.piece_count[colour]; ++k) {
            const piece_rec& x = a.pieces[colour][k];
            const piece_rec& y = b.pieces[colour][k];
            if (x.type != y.type || x.location != y.location)
                return "entry " + std::to_string(k) + " of colour " + std::to_string(colour) + ": " +
                       square_name(x.location) + " against " + square_name(y.location);
            if (b.board[y.location] != &y) return "the board does not point at entry " + std::to_string(k);
        }
    }
    for (int square = 0; square < BOARD_SLOTS; ++square)
        if (a.board[square]->type != b.board[square]->type) return "square " + square_name(square) + " differs";
    return "";
}

// Every move ruled out in the position (in check) is refused by make_move, and leaves
// the lists as the refusal does; returns how many were ruled out.
int check_ruled_out_moves() {
    const strong::check_evasions evasions(game);
    move_rec moves[MAX_MOVES_PER_PLY];
    const move_rec* const end = generate_moves(game, moves);
    int ruled_out = 0;
    for (const move_rec* move = moves; move != end; ++move) {
        if (evasions.may_evade(*move)) continue;
        ++ruled_out;
        position refused = game;
        position reordered = game;
        EXPECT_EQ(make_move(refused, *move), 0) << coordinate(*move);
        reorder_as_refused_capture(reordered, *move);
        EXPECT_EQ(list_difference(refused, reordered), "") << coordinate(*move);
    }
    return ruled_out;
}

TEST(StrongCheckEvasions, RuledOutMovesAreRefusedAndKeepTheListsAsRefused) {
    // Checks by a pawn that may be taken en passant, a knight, a slider that may be
    // blocked or taken (by a piece that then exposes its king), and two pieces at once.
    const char* const checks[] = {
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
        "4k3/8/3N4/8/8/2q5/8/4K3 b - - 0 1",
        "4k3/8/8/b7/8/8/3N4/r3K2R w K - 0 1",
        "4k3/4r3/8/8/1B6/8/3P4/4K1NR w K - 0 1",
        "4k3/8/8/8/7b/5n2/8/3qK1R1 w - - 0 1",
    };
    for (const char* fen : checks) {
        SCOPED_TRACE(fen);
        load_position(fen);
        ASSERT_TRUE(side_to_move_in_check(game));
        EXPECT_GT(check_ruled_out_moves(), 0);
    }
    // And every position in check of random games.
    const char* const starts[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "r1bq1rk1/pp3ppp/2n1pn2/3p4/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 1",
    };
    std::mt19937 random(29);
    int positions_in_check = 0;
    for (const char* fen : starts) {
        for (int played = 0; played < 40; ++played) {
            random_game(fen, 80, random, [&] {
                if (!side_to_move_in_check(game)) return;
                ++positions_in_check;
                check_ruled_out_moves();
            });
        }
    }
    EXPECT_GT(positions_in_check, 100);
}

}  // namespace
