// The 0x88 board with its two piece lists: numbering, shared records, the layout
// the start position gives, and the lists through captures and take-backs.
#include <utility>
#include <vector>

#include "support/engine_state.h"
#include "support/position_checks.h"

using position_checks::board_list_violation;
using position_checks::live_entries;
using position_checks::sorted_live_entries;

namespace {

using entry_list = std::vector<std::pair<int, int>>;

// Finds the move from-to (with this promotion) among the generated moves of the
// current ply and makes it; false when it is not there or not legal.
bool make_listed_move(int from, int to, int promote = 0) {
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        const move_rec& move = move_list[i];
        if (move.from == from && move.to == to && move.promote == promote) return make_move(move) != 0;
    }
    return false;
}

}  // namespace

// Runs in a process of its own, before any position has been read.
TEST(BoardState, EverySlotPointsAtItsSharedRecordBeforeAnyPositionIsRead) {
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        ASSERT_EQ(board[s], &newBoard[s]) << "slot " << s;
        EXPECT_EQ(board[s]->type, on_board(s) ? EMPTY : OFFBOARD) << "slot " << s;
    }
    EXPECT_EQ(piece_count[WHITE], 0);
    EXPECT_EQ(piece_count[BLACK], 0);
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(mode, MODE_NONE);
}

// The generators and the attack test walk off the board one step at a time and stop
// at the first slot on_board refuses: every square of the 8x8 board is on it, and any
// king's or knight's step over an edge, even below slot 0 or above 127, lands off it.
TEST(BoardState, EveryStepOverAnEdgeLeavesTheBoard) {
    int squares = 0;
    for (int s = 0; s < BOARD_SLOTS; ++s) squares += on_board(s) ? 1 : 0;
    EXPECT_EQ(squares, 64);
    const struct {
        int files;
        int ranks;
    } steps[] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1}, {1, 1},  {1, -1}, {-1, 1}, {-1, -1},
                 {1, 2}, {2, 1},  {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const int square = rank * 16 + file;
            ASSERT_TRUE(on_board(square)) << "file " << file << " rank " << rank;
            for (const auto& step : steps) {
                const int to_file = file + step.files;
                const int to_rank = rank + step.ranks;
                const bool inside = to_file >= 0 && to_file < 8 && to_rank >= 0 && to_rank < 8;
                EXPECT_EQ(on_board(square + step.ranks * 16 + step.files), inside)
                    << "from file " << file << " rank " << rank << " by " << step.files << "," << step.ranks;
            }
        }
    }
}

TEST(BoardState, SharedRecordsHoldTheirTypeAndTheMirroredSquare) {
    load_position(START_FEN);
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        EXPECT_EQ(newBoard[s].type, on_board(s) ? EMPTY : OFFBOARD) << "slot " << s;
        EXPECT_EQ(newBoard[s].location, s ^ 112) << "slot " << s;
    }
    EXPECT_EQ(board[8]->type, OFFBOARD);
    EXPECT_EQ(board[127]->type, OFFBOARD);
    EXPECT_EQ(board[36], &newBoard[36]);  // e3
    EXPECT_EQ(board[36]->type, EMPTY);
}

TEST(BoardState, StartPositionLayout) {
    load_position(START_FEN);
    EXPECT_EQ(board_list_violation(), "");
    EXPECT_EQ(piece_count[WHITE], 16);
    EXPECT_EQ(piece_count[BLACK], 16);
    EXPECT_EQ(kings[WHITE], 4);
    EXPECT_EQ(kings[BLACK], 116);

    // board[4] is White's king entry in the list itself, not a copy.
    const piece_rec* e1 = board[4];
    EXPECT_GE(e1, &pieces[WHITE][0]);
    EXPECT_LT(e1, &pieces[WHITE][0] + piece_count[WHITE]);
    EXPECT_EQ(e1->type, KING);
    EXPECT_EQ(e1->location, 4);
    EXPECT_EQ(board[116]->type, -KING);

    // Reading order: rank 8 before rank 7 ... before rank 1, a-file to h-file.
    const entry_list white = {
        {PAWN, 16},  {PAWN, 17},   {PAWN, 18},   {PAWN, 19},  {PAWN, 20},    {PAWN, 21},
        {PAWN, 22},  {PAWN, 23},   {ROOK, 0},    {KNIGHT, 1}, {BISHOP, 2},   {QUEEN, 3},
        {KING, 4},   {BISHOP, 5},  {KNIGHT, 6},  {ROOK, 7}};
    const entry_list black = {
        {-ROOK, 112}, {-KNIGHT, 113}, {-BISHOP, 114}, {-QUEEN, 115}, {-KING, 116},  {-BISHOP, 117},
        {-KNIGHT, 118}, {-ROOK, 119}, {-PAWN, 96},    {-PAWN, 97},   {-PAWN, 98},   {-PAWN, 99},
        {-PAWN, 100}, {-PAWN, 101},   {-PAWN, 102},   {-PAWN, 103}};
    EXPECT_EQ(live_entries(WHITE), white);
    EXPECT_EQ(live_entries(BLACK), black);

    for (int s = 32; s < 96; ++s) {
        if (on_board(s)) {
            EXPECT_EQ(board[s], &newBoard[s]) << "slot " << s;
        }
    }
}

// A captured entry is replaced by the list's last live entry; taking the capture
// back appends the piece at the end.
TEST(BoardState, CaptureMovesTheLastEntryIntoTheGapAndTakeBackAppends) {
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    ASSERT_EQ(live_entries(BLACK), (entry_list{{-ROOK, 112}, {-KING, 116}, {-ROOK, 119}}));
    generate_moves();
    ASSERT_TRUE(make_listed_move(0, 112));  // Ra1xa8

    EXPECT_EQ(live_entries(BLACK), (entry_list{{-ROOK, 119}, {-KING, 116}}));
    EXPECT_EQ(board[119], &pieces[BLACK][0]);
    EXPECT_EQ(kings[BLACK], 116);
    EXPECT_EQ(board_list_violation(), "");

    take_back();
    EXPECT_EQ(live_entries(BLACK), (entry_list{{-ROOK, 119}, {-KING, 116}, {-ROOK, 112}}));
    EXPECT_EQ(board[112], &pieces[BLACK][2]);
    EXPECT_EQ(board[0]->type, ROOK);
    EXPECT_EQ(board_list_violation(), "");
}

// Every legal move two plies deep, captures, en passant, castling and promotions
// among them: the board and the lists agree after each make and take-back, and the
// same pieces come back.
TEST(BoardState, ListsStayConsistentThroughMakeAndTakeBack) {
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        load_position(fen);
        ASSERT_EQ(board_list_violation(), "");
        const entry_list white = sorted_live_entries(WHITE);
        const entry_list black = sorted_live_entries(BLACK);
        generate_moves();
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            if (!make_move(move_list[i])) {
                ASSERT_EQ(board_list_violation(), "") << "after a refused move";
                continue;
            }
            ASSERT_EQ(board_list_violation(), "");
            const entry_list white_after = sorted_live_entries(WHITE);
            const entry_list black_after = sorted_live_entries(BLACK);
            generate_moves();
            for (int j = first_move[1]; j < first_move[2]; ++j) {
                if (!make_move(move_list[j])) continue;
                ASSERT_EQ(board_list_violation(), "");
                take_back();
                ASSERT_EQ(board_list_violation(), "");
                ASSERT_EQ(sorted_live_entries(WHITE), white_after);
                ASSERT_EQ(sorted_live_entries(BLACK), black_after);
            }
            take_back();
            ASSERT_EQ(board_list_violation(), "");
            ASSERT_EQ(sorted_live_entries(WHITE), white);
            ASSERT_EQ(sorted_live_entries(BLACK), black);
        }
    }
}
