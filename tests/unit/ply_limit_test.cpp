// The Classic searches at the end of the move stack and of the history: a node at
// ply 31 or at history depth 599 searches nothing and scores the position by the raw
// material balance, outside the window as it may be, with an empty line and nothing
// stored; one ply or one history entry short of either, the node is searched.
#include "search_support.h"

namespace {

// What a search gave at a node, and whether it went on beyond its static score.
struct node_outcome {
    int value;
    bool searched;
};

// Each search from the loaded position with the window (-10, 10). HANGING_QUEEN_FEN
// balances at -400 for White, below the window, and Rxd5 wins the queen.
struct search_under_test {
    const char* name;
    node_outcome (*run)();
    int searched_value;  // the value once the node is searched
};

const search_under_test searches[] = {
    // Rxd5 fails high: the fail-hard search returns beta, having counted the capture's
    // node beside its own.
    {"capture search",
     [] {
         nodes = 0;
         const int value = NegaMaxQuiescent(-10, 10);
         return node_outcome{value, nodes > 1};
     },
     10},
    // Rxd5 fails high, and the node is stored with its bound.
    {"principal search",
     [] {
         clear_hash_table();
         const int value = NegaMax(3, -10, 10);
         return node_outcome{value, hash_table[hash_slot(hash)].key == hash};
     },
     10},
    // Below the node the limit scores Rxd5 at 500 for White: the fail-soft search
    // returns it, after tracing the moves it tried.
    {"NegaScout",
     [] {
         follow_pv = 0;
         int value = 0;
         const std::string trace = capture_stdout([&] { value = NegaScout(3, -10, 10); });
         return node_outcome{value, !trace.empty()};
     },
     500},
};

TEST(PlyLimit, EverySearchStopsAtTheLastPlyAndTheLastHistoryEntry) {
    struct limit_case {
        int at_ply;
        int at_hply;
        bool searched;
    };
    const limit_case cases[] = {
        {31, 0, false},  // the last ply of the move stack
        {0, 599, false},  // the last entry of the history
        {30, 0, true},
        {0, 598, true},
    };
    for (const search_under_test& search : searches) {
        for (const limit_case& c : cases) {
            SCOPED_TRACE(testing::Message() << search.name << " at ply " << c.at_ply << ", hply " << c.at_hply);
            load_position(HANGING_QUEEN_FEN);
            ply = c.at_ply;
            hply = c.at_hply;
            first_move[ply] = 0;
            pv_length[ply] = 99;
            const node_outcome outcome = search.run();
            EXPECT_EQ(outcome.searched, c.searched);
            if (c.searched) {
                EXPECT_EQ(outcome.value, search.searched_value);
            } else {
                EXPECT_EQ(outcome.value, -400) << "the raw balance, not clamped to the window";
                EXPECT_EQ(pv_length[ply], ply) << "an empty line";
            }
        }
    }
}

}  // namespace
