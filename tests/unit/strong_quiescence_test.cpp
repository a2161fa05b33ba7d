// The Strong style's capture search with the side to move in check: no standing pat
// on the static score, every evasion tried, and a mate where there is none.
#include <memory>

#include "search_support.h"
#include "strong/search_thread.h"

namespace {

// A search thread on the game position at ply 0, as a search starts it.
std::unique_ptr<strong::search_thread> thread_on(const char* fen) {
    load_position(fen);
    auto thread = std::make_unique<strong::search_thread>(0);
    thread->prepare(game);
    return thread;
}

// Mated where the position stands, and mated two plies on: Black, up a queen,
// interposes it on the back rank, and the rook takes it with mate. The window's
// beta may be a mate score itself: a mate found by a capture is not left out then.
TEST(StrongQuiescence, ASideInCheckWithoutAnEvasionIsMated) {
    struct mated_case {
        const char* fen;
        int ply;       // the ply the position stands at in the line
        int mated_at;  // the ply the side to move is mated at
    };
    const mated_case cases[] = {
        {BLACK_CHECKMATED_FEN, 0, 0},
        {"R5k1/5ppp/8/8/8/8/1q6/6K1 b - - 0 1", 3, 5},
    };
    for (const mated_case& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto thread = thread_on(c.fen);
        thread->pos.ply = c.ply;
        thread->first_move[c.ply] = 0;
        for (const int beta : {ROOT_BOUND, 0, -MATE_THRESHOLD}) {
            EXPECT_EQ(thread->quiescence(-ROOT_BOUND, beta), -(MATE_SCORE - c.mated_at)) << "beta " << beta;
            EXPECT_EQ(thread->pos.ply, c.ply);
        }
    }
}

// White is in check from a knight that forks its king and queen: up a queen for a
// knight as the position stands, it must step out of the check and lose the queen,
// which leaves a knight that cannot mate. Standing pat would keep the queen.
TEST(StrongQuiescence, ASideInCheckMayNotStandPat) {
    const auto thread = thread_on("6k1/8/8/8/8/2Q5/4n3/6K1 w - - 0 1");
    // Whatever the evaluation, a queen against a knight stands well above the window below.
    ASSERT_GT(thread->evaluate(), 200);
    const std::uint64_t key = thread->pos.key;
    EXPECT_EQ(thread->quiescence(-ROOT_BOUND, ROOT_BOUND), 0);
    // Beta below the static score: a side that stood pat would fail high at once.
    EXPECT_EQ(thread->quiescence(100, 200), 100);
    EXPECT_EQ(thread->pos.key, key);
    EXPECT_EQ(thread->pos.hply, game.hply);
}

}  // namespace
