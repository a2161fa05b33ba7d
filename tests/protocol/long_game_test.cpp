// A game as long as the move history allows: 568 moves, after which every move is
// declined and the engine stops playing instead of searching.
#include <string>

#include "frontend/xboard/xboard.h"
#include "protocol/protocol_support.h"

namespace {

// The knights go out and back: every four moves the start position returns.
const char* const SHUFFLE[] = {"g1f3", "g8f6", "f3g1", "f6g8"};

std::string shuffle_moves(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += std::string(SHUFFLE[i % 4]) + "\n";
    return script;
}

const std::string AFTER_NF3_NF6_NG1 = "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR";

}  // namespace

static_assert(GAME_HISTORY_LIMIT == 568);
static_assert(GAME_HISTORY_LIMIT % 4 == 0, "the shuffle ends where it began");

TEST(LongGame, MovesBeyondTheHistoryLimitAreDeclined) {
    const std::string script = "force\n" + shuffle_moves(GAME_HISTORY_LIMIT) +
                               "g1f3\nshow\ngo\nhint\nshow\nundo\nf6g8\nb1c3\nshow\nquit\n";
    const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    // Every move up to the limit is accepted silently; the next draws the error line;
    // "go" and "hint" neither search nor move; a move taken back makes room again.
    EXPECT_EQ(run.out, std::string("\n") + error_line("g1f3") + diagram(START_PLACEMENT) + diagram(START_PLACEMENT) +
                           error_line("b1c3") + diagram(START_PLACEMENT));
}

// The engine plays the last move the history has room for, then stops playing.
TEST(LongGame, TheEngineStopsAtTheHistoryLimit) {
    const std::string script = "force\n" + shuffle_moves(GAME_HISTORY_LIMIT - 1) +
                               "sd 1\ngo\ngo\nd2d4\nundo\nshow\nquit\n";
    const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    const auto moves = announced_moves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    EXPECT_EQ(count_search_lines(run.out), 1) << "the second go must not search";
    EXPECT_EQ(without_search_lines(run.out),
              std::string("\n") + "move " + moves[0] + "\n" + error_line("d2d4") + diagram(AFTER_NF3_NF6_NG1));
}
