// Perft against the suite's counts, which come from an independent move generator,
// to depth 4 for every row (the whole suite to depth 5 is a separate, slow test of
// the release build).
#include <string>

#include "move_test_support.h"

using namespace movetest;

namespace {

class PerftSuiteRow : public testing::TestWithParam<int> {};

std::uint64_t count(int depth) {
    perft = 0;
    Perft(depth);
    return perft;
}

}  // namespace

TEST_P(PerftSuiteRow, MatchesTheIndependentCountsToDepthFour) {
    const char* const epd = perft_suite_rows[GetParam()].epd;
    for (auto& expected : d) expected = -1;
    load_position(epd);
    const position_state start = current_state();
    for (int depth = 1; depth <= 4; ++depth) {
        ASSERT_GT(d[depth - 1], 0) << "row without a count for depth " << depth << ": " << epd;
        EXPECT_EQ(count(depth), static_cast<std::uint64_t>(d[depth - 1])) << "depth " << depth << ": " << epd;
    }
    // Perft leaves the position as it found it, the lists' order aside.
    EXPECT_EQ(difference(with_sorted_lists(start), with_sorted_lists(current_state())), "") << epd;
    EXPECT_EQ(full_hash(), hash);
}

INSTANTIATE_TEST_SUITE_P(Rows, PerftSuiteRow, testing::Range(0, perft_suite_size));

TEST(Perft, DepthZeroDoesNothing) {
    load_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    first_move[1] = 1234;
    move_list[0].from = 99;
    const position_state start = current_state();
    perft = 0;
    Perft(0);
    EXPECT_EQ(perft, 0u);
    EXPECT_EQ(first_move[1], 1234);  // nothing generated
    EXPECT_EQ(move_list[0].from, 99);
    EXPECT_EQ(difference(start, current_state()), "");
}

TEST(Perft, AddsToTheCounter) {
    load_position(START_FEN);
    perft = 1000;
    Perft(2);
    EXPECT_EQ(perft, 1400u);
}

TEST(Perft, NoLegalMoveCountsNothing) {
    const char* const ended[] = {
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // mated
        "6rk/5Npp/8/8/8/8/8/4K3 b - - 0 1",                               // smothered
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                 // stalemate
        "8/8/8/8/8/1q6/2k5/K7 w - - 0 1",                                 // stalemate
    };
    for (const char* fen : ended) {
        load_position(fen);
        ASSERT_EQ(legal_move_count(), 0) << fen;
        for (int depth = 1; depth <= 3; ++depth) EXPECT_EQ(count(depth), 0u) << fen << " depth " << depth;
    }
}
