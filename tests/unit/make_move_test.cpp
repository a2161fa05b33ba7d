// make_move and take_back: legality, the castling rook, en passant, promotion, the
// piece lists, the rights and the en-passant square; and a walk over whole perft
// trees checking that every move keeps the position consistent and every take-back
// restores it exactly.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "move_test_support.h"

using namespace movetest;

namespace {

// The index in its colour's list of the piece on `square`, or -1.
int list_index(int square) {
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < piece_count[c]; ++k)
            if (pieces[c][k].location == square) return k;
    return -1;
}

}  // namespace

TEST(MakeMove, IllegalMovesLeaveEverythingAsItWas) {
    struct illegal_case {
        const char* fen;
        const char* move;
    };
    const illegal_case cases[] = {
        // A pinned knight leaves the file.
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},
        // A pinned pawn pushes off the diagonal, black to move.
        {"4k3/5p2/6B1/8/8/8/8/4K3 b - - 0 1", "f7f6"},
        // The kings side by side.
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", "d3d4"},
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", "d3e4"},
        // Stepping along the checking rank, and leaving a check unanswered.
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1"},
        {"4k3/8/8/8/8/8/P7/r3K3 w - - 0 1", "a2a3"},
        // En passant that opens the fifth rank for the rook.
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5c6"},
        // A pinned knight that takes: the list order is disturbed and put back.
        {"4k3/8/8/8/1b2n3/8/3N3p/4K3 w - - 0 1", "d2e4"},
        {"4k3/8/8/8/1b6/5n2/3N3p/4K3 w - - 0 1", "d2f3"},
        {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "d2b3"},
    };
    for (const illegal_case& c : cases) {
        load_position(c.fen);
        generate_moves();
        const position_state before = current_state();
        const move_rec move = find_generated(c.move);
        const bool capture = board[move.to]->type != EMPTY || move.ep_capture != 0;
        const int victim_index = capture ? list_index(board[move.to]->type != EMPTY ? move.to : move.ep_capture) : -1;
        EXPECT_EQ(make_move(move), 0) << c.fen << " " << c.move;
        const std::string problem = difference(before, current_state(), 1 - side, victim_index);
        EXPECT_EQ(problem, "") << c.fen << " " << c.move;
        EXPECT_EQ(full_hash(), hash) << c.fen;
    }
}

TEST(MakeMove, CastlingLegality) {
    struct castling_case {
        const char* fen;
        const char* move;
        int legal;
    };
    const castling_case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 1},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 1},
        // Out of check.
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        // Across or onto an attacked square.
        {"4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"4k3/6r1/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"4k3/3r4/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        {"4k3/2r5/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        // Only the rook's passage square b1 attacked: legal.
        {"4k3/1r6/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 1},
        // An attacked rook does not matter.
        {"4k3/7r/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 1},
        // Black.
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", 1},
        {"r3k2r/8/8/8/8/8/4R3/4K3 b kq - 0 1", "e8c8", 0},
        {"r3k2r/8/8/8/8/8/5R2/4K3 b kq - 0 1", "e8g8", 0},
        {"r3k2r/8/8/8/8/8/3R4/4K3 b kq - 0 1", "e8c8", 0},
        {"r3k2r/8/8/8/8/8/1R6/4K3 b kq - 0 1", "e8c8", 1},
        {"r3k2r/8/B7/8/8/8/8/4K3 b kq - 0 1", "e8c8", 0},  // c8 attacked
        {"r3k2r/8/8/8/B7/8/8/4K3 b kq - 0 1", "e8c8", 0},  // in check from a4
    };
    for (const castling_case& c : cases) {
        load_position(c.fen);
        generate_moves();
        const move_rec move = find_generated(c.move);
        const position_state before = current_state();
        const int result = make_move(move);
        EXPECT_EQ(result, c.legal) << c.fen << " " << c.move;
        if (result) {
            EXPECT_EQ(full_hash(), hash) << c.fen;
            take_back();
        }
        EXPECT_EQ(difference(before, current_state()), "") << c.fen << " " << c.move;
    }
}

TEST(MakeMove, CastlingInCheckWritesNoHistory) {
    load_position("4k3/4r3/8/8/8/8/8/4K2R w K - 0 1");
    std::memset(&move_hist_list[0], 0xA5, sizeof move_hist_list[0]);
    hist_rec untouched;
    std::memcpy(&untouched, &move_hist_list[0], sizeof untouched);
    EXPECT_EQ(make_named("e1g1"), 0);
    EXPECT_EQ(std::memcmp(&untouched, &move_hist_list[0], sizeof untouched), 0);
    EXPECT_EQ(hply, 0);
}

TEST(MakeMove, CastlingMovesTheRook) {
    struct rook_case {
        const char* move;
        const char* king_to;
        const char* rook_from;
        const char* rook_to;
    };
    const rook_case cases[] = {
        {"e1g1", "g1", "h1", "f1"},
        {"e1c1", "c1", "a1", "d1"},
        {"e8g8", "g8", "h8", "f8"},
        {"e8c8", "c8", "a8", "d8"},
    };
    for (const rook_case& c : cases) {
        const bool white = c.move[1] == '1';
        load_position(white ? "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" : "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
        const int mover = side;
        const position_state before = current_state();
        piece_rec* const rook_entry = board[sq(c.rook_from)];
        piece_rec* const king_entry = board[sq(white ? "e1" : "e8")];
        ASSERT_EQ(make_named(c.move), 1) << c.move;
        EXPECT_EQ(board[sq(c.rook_to)], rook_entry) << c.move;
        EXPECT_EQ(rook_entry->location, sq(c.rook_to)) << c.move;
        EXPECT_EQ(rook_entry->type, white ? ROOK : -ROOK) << c.move;
        EXPECT_EQ(board[sq(c.king_to)], king_entry) << c.move;
        EXPECT_EQ(board[sq(c.rook_from)]->type, EMPTY) << c.move;
        EXPECT_EQ(board[sq(white ? "e1" : "e8")]->type, EMPTY) << c.move;
        EXPECT_EQ(kings[mover], sq(c.king_to)) << c.move;
        EXPECT_EQ(board_status, white ? BLACK_KINGSIDE | BLACK_QUEENSIDE : WHITE_KINGSIDE | WHITE_QUEENSIDE);
        EXPECT_EQ(full_hash(), hash) << c.move;
        check_position_invariants();
        take_back();
        EXPECT_EQ(difference(before, current_state()), "") << c.move;
        EXPECT_EQ(board[sq(c.rook_from)], rook_entry) << c.move;
    }
}

TEST(MakeMove, EnPassantTakesThePawnBeside) {
    struct ep_case {
        const char* fen;
        const char* move;
        const char* emptied;
        int victim_pawn;
    };
    const ep_case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "d5", -PAWN},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "e4", PAWN},
    };
    for (const ep_case& c : cases) {
        load_position(c.fen);
        const position_state before = current_state();
        const int mover = side;
        const int taken_index = list_index(sq(c.emptied));
        ASSERT_EQ(make_named(c.move), 1) << c.fen;
        EXPECT_EQ(board[sq(c.emptied)]->type, EMPTY) << c.fen;
        EXPECT_EQ(board[sq(c.move + 2)]->type, mover == WHITE ? PAWN : -PAWN) << c.fen;
        EXPECT_EQ(piece_count[1 - mover], 1) << c.fen;
        EXPECT_EQ(move_hist_list[0].captured, c.victim_pawn) << c.fen;
        EXPECT_EQ(move_hist_list[0].ep_capture, sq(c.emptied)) << c.fen;
        EXPECT_EQ(ep_location, 0) << c.fen;
        EXPECT_EQ(full_hash(), hash) << c.fen;
        check_position_invariants();
        take_back();
        EXPECT_EQ(board[sq(c.emptied)]->type, c.victim_pawn) << c.fen;
        EXPECT_EQ(difference(before, current_state(), 1 - mover, taken_index), "") << c.fen;
    }
}

TEST(MakeMove, EnPassantRightAfterTheDoublePush) {
    load_position("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    ASSERT_EQ(make_named("e2e4"), 1);
    EXPECT_EQ(ep_location, sq("e3"));
    EXPECT_EQ(full_hash(), hash);
    ply = 0;
    ASSERT_EQ(make_named("d4e3"), 1);
    EXPECT_EQ(board[sq("e4")]->type, EMPTY);
    EXPECT_EQ(board[sq("e3")]->type, -PAWN);
    EXPECT_EQ(piece_count[WHITE], 1);
    EXPECT_EQ(full_hash(), hash);
}

TEST(MakeMove, EnPassantSquareOnlyAfterDoublePush) {
    load_position(START_FEN);
    ASSERT_EQ(make_named("e2e4"), 1);
    EXPECT_EQ(ep_location, sq("e3"));  // set even though no black pawn can take
    EXPECT_EQ(full_hash(), hash);
    ply = 0;
    ASSERT_EQ(make_named("e7e6"), 1);
    EXPECT_EQ(ep_location, 0);
    EXPECT_EQ(full_hash(), hash);
    ply = 0;
    ASSERT_EQ(make_named("d2d4"), 1);
    EXPECT_EQ(ep_location, sq("d3"));
    ply = 0;
    ASSERT_EQ(make_named("g8f6"), 1);
    EXPECT_EQ(ep_location, 0);
    ply = 0;
    ASSERT_EQ(make_named("d4d5"), 1);
    EXPECT_EQ(ep_location, 0);
    ply = 0;
    ASSERT_EQ(make_named("c7c5"), 1);
    EXPECT_EQ(ep_location, sq("c6"));
    EXPECT_EQ(full_hash(), hash);
    take_back();
    EXPECT_EQ(ep_location, 0);
    EXPECT_EQ(full_hash(), hash);
}

TEST(MakeMove, PromotionWithCapture) {
    struct promotion_case {
        const char* fen;
        const char* move;
        int promoted;
        int taken;
    };
    const promotion_case cases[] = {
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", KNIGHT, -ROOK},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", QUEEN, -ROOK},
        {"4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2h1q", -QUEEN, ROOK},
        {"4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2h1b", -BISHOP, ROOK},
    };
    for (const promotion_case& c : cases) {
        load_position(c.fen);
        const position_state before = current_state();
        const std::string move(c.move);
        const int from = sq(move.substr(0, 2).c_str());
        const int to = sq(move.substr(2, 2).c_str());
        piece_rec* const pawn_entry = board[from];
        const int taken_index = list_index(to);
        ASSERT_EQ(make_named(move), 1) << move;
        EXPECT_EQ(board[to], pawn_entry) << move;  // same entry, same list index
        EXPECT_EQ(pawn_entry->type, c.promoted) << move;
        EXPECT_EQ(move_hist_list[0].captured, c.taken) << move;
        EXPECT_EQ(move_hist_list[0].promote, c.promoted) << move;
        EXPECT_EQ(piece_count[side], 1) << move;  // only the king is left
        EXPECT_EQ(full_hash(), hash) << move;
        check_position_invariants();
        take_back();
        EXPECT_EQ(board[from], pawn_entry) << move;
        EXPECT_EQ(pawn_entry->type, c.promoted > 0 ? PAWN : -PAWN) << move;
        EXPECT_EQ(board[to]->type, c.taken) << move;
        EXPECT_EQ(difference(before, current_state(), c.taken > 0 ? WHITE : BLACK, taken_index), "") << move;
    }
    // A rook taken on its corner loses its side the right to castle.
    load_position("4k3/8/8/8/8/8/6p1/4K2R b K - 0 1");
    ASSERT_EQ(make_named("g2h1q"), 1);
    EXPECT_EQ(board_status, 0);
}

TEST(MakeMove, CaptureMovesTheLastEntryIntoTheGap) {
    // Black's list is [rook a8, king e8, rook h8]; the a8 rook is not the last entry.
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    ASSERT_EQ(board[sq("a8")], &pieces[BLACK][0]);
    const position_state before = current_state();
    ASSERT_EQ(make_named("a1a8"), 1);
    EXPECT_EQ(piece_count[BLACK], 2);
    EXPECT_EQ(board[sq("h8")], &pieces[BLACK][0]);
    EXPECT_EQ(pieces[BLACK][0].type, -ROOK);
    EXPECT_EQ(pieces[BLACK][0].location, sq("h8"));
    EXPECT_EQ(board[sq("e8")], &pieces[BLACK][1]);
    check_position_invariants();
    take_back();
    EXPECT_EQ(entries_text(current_state().lists[BLACK]), "-6@h8 -3@e8 -6@a8 ");
    EXPECT_EQ(difference(before, current_state(), BLACK, 0), "");

    // Taking the last entry changes nothing in the order.
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    const position_state again = current_state();
    ASSERT_EQ(make_named("h1h8"), 1);
    EXPECT_EQ(entries_text(current_state().lists[BLACK]), "-6@a8 -3@e8 ");
    take_back();
    EXPECT_EQ(difference(again, current_state()), "");
}

TEST(MakeMove, CastlingRights) {
    struct rights_case {
        const char* fen;
        const char* move;
        int rights_after;
    };
    const char* const both = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* const both_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const rights_case cases[] = {
        {both, "e1f1", BLACK_KINGSIDE | BLACK_QUEENSIDE},
        {both, "e1d1", BLACK_KINGSIDE | BLACK_QUEENSIDE},
        {both, "e1g1", BLACK_KINGSIDE | BLACK_QUEENSIDE},
        {both, "h1g1", 15 & ~WHITE_KINGSIDE},
        {both, "a1b1", 15 & ~WHITE_QUEENSIDE},
        {both, "h1h8", WHITE_QUEENSIDE | BLACK_QUEENSIDE},  // rook leaves h1, rook taken on h8
        {both, "a1a8", WHITE_KINGSIDE | BLACK_KINGSIDE},
        {both_black, "e8e7", WHITE_KINGSIDE | WHITE_QUEENSIDE},
        {both_black, "e8c8", WHITE_KINGSIDE | WHITE_QUEENSIDE},
        {both_black, "h8h5", 15 & ~BLACK_KINGSIDE},
        {both_black, "a8b8", 15 & ~BLACK_QUEENSIDE},
        {both_black, "h8h1", WHITE_QUEENSIDE | BLACK_QUEENSIDE},
        {both_black, "a8a1", WHITE_KINGSIDE | BLACK_KINGSIDE},
        // A move away from the corners keeps everything.
        {"r3k2r/8/8/8/8/8/P7/R3K2R w KQkq - 0 1", "a2a3", 15},
        // With no rights there is nothing to clear.
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1f1", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "h1h8", 0},
    };
    for (const rights_case& c : cases) {
        load_position(c.fen);
        const int rights_before = board_status;
        ASSERT_EQ(make_named(c.move), 1) << c.fen << " " << c.move;
        EXPECT_EQ(board_status, c.rights_after) << c.fen << " " << c.move;
        EXPECT_EQ(full_hash(), hash) << c.fen << " " << c.move;
        take_back();
        EXPECT_EQ(board_status, rights_before) << c.fen << " " << c.move;
    }
}

// The clock of the position as it stands: the FEN's clock plus the moves since, or
// the moves since the last capture or pawn move; taking moves back and forgetting
// the history keep it.
TEST(MakeMove, TheHalfMoveClockCountsFromTheLastCaptureOrPawnMove) {
    struct clock_step {
        const char* move;
        int clock;
    };
    load_position("4k3/8/8/3p4/8/2N5/8/R3K3 w Q - 7 30");
    EXPECT_EQ(current_half_move_clock(), 7);
    const clock_step steps[] = {{"a1a2", 8}, {"e8e7", 9}, {"c3b5", 10}, {"d5d4", 0},
                                {"a2a3", 1}, {"e7d7", 2}, {"b5d4", 0}, {"d7e7", 1}};
    for (const clock_step& step : steps) {
        ASSERT_EQ(make_named(step.move), 1) << step.move;
        EXPECT_EQ(current_half_move_clock(), step.clock) << step.move;
        EXPECT_EQ(irreversible(move_hist_list[hply - 1]), step.clock == 0) << step.move;
    }
    take_back();
    take_back();
    take_back();
    EXPECT_EQ(current_half_move_clock(), 1);
    forget_history();
    EXPECT_EQ(hply, 0);
    EXPECT_EQ(current_half_move_clock(), 1);
    EXPECT_EQ(half_move_clock, 1);

    // A clock no game can reach stays where it is.
    load_position("4k3/8/8/8/8/8/8/R3K3 w - - 2147483647 30");
    ASSERT_EQ(make_named("a1a2"), 1);
    EXPECT_EQ(current_half_move_clock(), 2147483647);
}

// ---- The whole-tree walk ---------------------------------------------------------

namespace {

struct tree_walk {
    std::string problem;  // the first fault found, with the line that led to it
    std::string line;
    long long moves_made = 0;

    void fail(const std::string& what, const move_rec& move) {
        if (problem.empty()) problem = what + " at " + line + coordinate(move);
    }

    void walk(int depth) {
        generate_moves();
        for (int i = first_move[ply]; i < first_move[ply + 1] && problem.empty(); ++i) {
            const move_rec move = move_list[i];
            const position_state before = current_state();
            // The entry a capture removes, for the exchange it may leave behind.
            const int victim = 1 - side;
            // A Chess960 king may castle onto its own rook or stay where it is.
            const bool capture = move.castle == 0 && (board[move.to]->type != EMPTY || move.ep_capture != 0);
            const int taken_square = board[move.to]->type != EMPTY ? move.to : move.ep_capture;
            int taken_index = -1;
            for (int k = 0; capture && k < piece_count[victim]; ++k)
                if (pieces[victim][k].location == taken_square) taken_index = k;

            if (!make_move(move)) {
                const std::string d = difference(before, current_state(), victim, taken_index);
                if (!d.empty()) fail("refused move changed the position: " + d, move);
                continue;
            }
            ++moves_made;
            if (full_hash() != hash) fail("incremental hash differs from the full one", move);
            if (full_key() != game.key) fail("incremental key differs from the full one", move);
            check_position_invariants();
            if (side != victim || ply != before.ply_value + 1 || hply != before.hply_value + 1)
                fail("side, ply or hply not advanced", move);
            if (board[move.to]->type == EMPTY || (board[move.from]->type != EMPTY && move.castle == 0))
                fail("piece not moved", move);
            if (ep_location != move.creating_ep) fail("ep_location not the move's skipped square", move);

            // Taken straight back, the position is exactly the one before.
            take_back();
            const std::string d = difference(before, current_state(), victim, taken_index);
            if (!d.empty()) fail("take_back did not restore: " + d, move);
            if (depth == 1 || !problem.empty()) continue;

            // Below it the captures taken back reorder the lists: compare them as sets.
            make_move(move);
            const position_state after = with_sorted_lists(current_state());
            const std::size_t length = line.size();
            line += coordinate(move) + ' ';
            walk(depth - 1);
            line.resize(length);
            if (problem.empty() && !difference(after, with_sorted_lists(current_state())).empty())
                fail("the moves below did not restore the position", move);
            take_back();
            if (!difference(with_sorted_lists(before), with_sorted_lists(current_state())).empty())
                fail("take_back after the moves below did not restore", move);
        }
    }
};

class WalkSuiteRow : public testing::TestWithParam<int> {};
class WalkChess960Row : public testing::TestWithParam<std::string> {};

// Every move of the tree, three plies deep: the hash kept incrementally equals the
// one computed from scratch, the board and the lists agree, and every take-back
// restores the position exactly (a capture's list exchange aside).
void expect_consistent_tree(const std::string& fen) {
    load_position(fen.c_str());
    check_position_invariants();
    ASSERT_EQ(full_hash(), hash);
    const position_state start = current_state();
    tree_walk walker;
    walker.walk(3);
    EXPECT_EQ(walker.problem, "") << fen;
    EXPECT_GT(walker.moves_made, 0) << fen;
    // The root's lists may have been reordered by captures; compare them as sets.
    EXPECT_EQ(difference(with_sorted_lists(start), with_sorted_lists(current_state())), "") << fen;
}

// The positions of the Chess960 perft table (X-FEN and Shredder-FEN).
std::vector<std::string> chess960_fens() {
    std::vector<std::string> fens;
    std::ifstream file(std::string(ROOKERY_SOURCE_DIR) + "/tests/data/chess960_perft.epd");
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string fen = line.substr(0, line.find(" ;D"));
        if (std::find(fens.begin(), fens.end(), fen) == fens.end()) fens.push_back(fen);  // depth 5 and 6 rows
    }
    return fens;
}

}  // namespace

TEST_P(WalkSuiteRow, EveryMoveKeepsThePositionConsistent) { expect_consistent_tree(row_fen(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Rows, WalkSuiteRow, testing::Range(0, perft_suite_size));

// The same with kings and rooks on Chess960 start files, castling among the moves.
TEST_P(WalkChess960Row, EveryMoveKeepsThePositionConsistent) {
    chess960 = true;
    expect_consistent_tree(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, WalkChess960Row, testing::ValuesIn(chess960_fens()));
