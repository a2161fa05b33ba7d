// The move stack holds MAX_MOVES_PER_PLY records for every ply that may generate,
// so no position the engine accepts can overrun it, however deep it is searched.
// Positions with a crowd of queens come closest to the worst case.
#include <random>
#include <string>
#include <vector>

#include "move_test_support.h"

using namespace movetest;

namespace {

const char* const CROWDED[] = {
    // Fifteen white queens against a bare king, White to move.
    "Q4QQ1/3Q4/1Q4Q1/4Q3/1Q5Q/3Q1Q1Q/Q6Q/2k1K1Q1 w - - 0 1",
    // The same idea for Black.
    "4qqq1/q1q4q/q4q2/3q3k/1q3q2/7K/2q1q3/q5q1 b - - 0 1",
    // Queens with pawns about to promote onto and across a crowded last rank.
    "rkn1b1q1/1P1PQP1P/1Q5Q/3Q1Q2/Q6Q/2Q5/4Q2K/1Q4Q1 w - - 0 1",
};

// Crowded positions in which the game can go on for a long time: the bare king
// keeps squares the fifteen queens leave it, or has pieces of its own.
const char* const LONG_LINES[] = {
    "k7/8/4QQQQ/7Q/2Q4Q/2QQ3Q/2Q1Q3/2QKQQ2 w - - 0 1",
    "2qkqq2/2q1q3/2qq3q/2q4q/7q/4qqqq/8/K7 b - - 0 1",
    "rkn1b1q1/1P1PQP1P/1Q5Q/3Q1Q2/Q6Q/2Q5/4Q2K/1Q4Q1 w - - 0 1",
};

// The position is one the engine accepts from a "setboard".
void load_accepted(const char* fen) {
    ASSERT_TRUE(fen_text_is_playable(fen)) << fen;
    load_position(fen);
    ASSERT_FALSE(side_not_to_move_in_check()) << fen;
}

std::vector<move_rec> legal_moves() {
    generate_moves();
    std::vector<move_rec> legal;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (!make_move(move_list[i])) continue;
        legal.push_back(move_list[i]);
        take_back();
    }
    return legal;
}

}  // namespace

TEST(MoveStack, CrowdedPositionsStayWithinOnePlysShare) {
    for (const char* fen : CROWDED) {
        load_accepted(fen);
        if (HasFatalFailure()) return;
        generate_moves();
        const int generated = first_move[1] - first_move[0];
        EXPECT_GT(generated, 200) << fen;  // really crowded
        EXPECT_LE(generated, MAX_MOVES_PER_PLY) << fen;
    }
}

// Down a line of play from each crowded position, generating at every ply the
// search may generate at (0 .. MAX_PLY - 2): each segment stays within its share
// and the stack within its size. The line keeps the game going as long as it can.
TEST(MoveStack, DeepLineNeverOverrunsTheStack) {
    std::mt19937 random(3);
    for (const char* fen : LONG_LINES) {
        load_accepted(fen);
        if (HasFatalFailure()) return;
        const position_state start = current_state();
        int deepest = 0;
        for (;;) {
            generate_moves();
            const int generated = first_move[ply + 1] - first_move[ply];
            ASSERT_LE(generated, MAX_MOVES_PER_PLY) << fen << " ply " << ply;
            ASSERT_LE(first_move[ply + 1], MOVE_LIST_SIZE) << fen << " ply " << ply;
            deepest = ply;
            if (ply == MAX_PLY - 2) break;
            std::vector<move_rec> legal = legal_moves();
            if (legal.empty()) break;
            std::shuffle(legal.begin(), legal.end(), random);
            // The move that leaves the other side the most replies keeps the line going.
            move_rec chosen = legal.front();
            std::size_t most_replies = 0;
            for (const move_rec& m : legal) {
                make_move(m);
                const std::size_t replies = legal_moves().size();
                take_back();
                if (replies > most_replies) {
                    chosen = m;
                    most_replies = replies;
                }
            }
            ASSERT_EQ(make_move(chosen), 1);
        }
        EXPECT_EQ(deepest, MAX_PLY - 2) << fen;
        // The line really loads the stack: well over a thousand records live at once.
        EXPECT_GT(first_move[MAX_PLY - 1], 1400) << fen;
        while (ply > 0) take_back();
        EXPECT_EQ(difference(with_sorted_lists(start), with_sorted_lists(current_state())), "") << fen;
    }
}

// A full search of a crowded position, quiescence included, with no clock.
TEST(MoveStack, SearchOfACrowdedPositionCompletes) {
    for (const char* fen : CROWDED) {
        load_accepted(fen);
        if (HasFatalFailure()) return;
        const position_state start = current_state();
        mode = MODE_BENCHMARK;
        max_time = 1;
        max_depth = 3;
        const std::string output = capture_stdout([] { think(); });
        EXPECT_NE(output, "") << fen;
        EXPECT_FALSE(pv[0][0].from == 0 && pv[0][0].to == 0) << fen;
        EXPECT_EQ(difference(with_sorted_lists(start), with_sorted_lists(current_state())), "") << fen;
    }
}
