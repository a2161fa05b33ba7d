// The Strong style's search through the shared deepening: mates found, scored and
// played; the draw rules (repetition with the game's moves, perpetual check, the
// fifty-move rule, material that cannot mate); a search cut off anywhere gives the
// position back.
#include <memory>

#include "search_support.h"
#include "strong/search_thread.h"
#include "strong/threads.h"

namespace {

class StrongSearch : public testing::Test {
protected:
    void SetUp() override {
        style = search_style::strong;
        mode = MODE_NONE;
        strong::clear_search_state();
    }
};

// Plays `line` (coordinate moves) as game moves, which stay in the history.
void play_game_line(const std::vector<std::string>& line) {
    for (const auto& move : line) play_game_move(move);
}

TEST_F(StrongSearch, MatesAreScoredByTheirDistanceAndPlayed) {
    const mate_case mates[] = {
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 1, "h1h8"},
        {"7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, "f6f7"},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 5, "f6a6"},
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 2, "h8g8"},  // the root side is mated
    };
    for (const mate_case& c : mates) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        const std::string before = position_signature();
        const std::vector<search_line> lines = think_to_depth(20);
        ASSERT_FALSE(lines.empty());
        // The deepening ends at the first depth that has proved the mate.
        EXPECT_EQ(lines.back().depth, c.plies + 1);
        const int expected = c.plies % 2 == 1 ? MATE_SCORE - c.plies : -(MATE_SCORE - c.plies);
        EXPECT_EQ(lines.back().score, expected);
        EXPECT_EQ(coordinate_text(pv[0][0]), c.first);
        EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
        // The line shows the whole mate.
        EXPECT_EQ(pv_length[0], c.plies) << lines.back().raw;
        EXPECT_EQ(position_signature(), before);
    }
}

TEST_F(StrongSearch, KingAndQueenMateABareKing) {
    load_position("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    const std::vector<search_line> lines = think_to_depth(14);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().score, MATE_THRESHOLD) << lines.back().raw;
    EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
}

// Down two rooks for a queen and facing mate, Black checks for ever: Qf1+ Kh2 Qxf2+
// Kh1 Qf1+.
TEST_F(StrongSearch, APerpetualCheckIsTakenWhenBehind) {
    load_position("6k1/RR6/8/8/2q5/7P/5P2/7K b - - 0 1");
    const std::vector<search_line> lines = think_to_depth(9);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.back().score, 0) << lines.back().raw;
    EXPECT_EQ(coordinate_text(pv[0][0]), "c4f1");
}

// Far behind, the side to move takes a repetition of a position of the game: the
// move that gives back the position after its own move of two plies ago. From the
// same position without that history the move is worth no more than any other.
TEST_F(StrongSearch, ARepetitionOfTheGameIsTakenWhenBehind) {
    const char* fen = "7k/8/8/8/8/8/8/KR1Q4 b - - 0 1";
    load_position(fen);
    const std::vector<search_line> fresh = think_to_depth(5);
    ASSERT_FALSE(fresh.empty());
    EXPECT_LT(fresh.back().score, -500) << fresh.back().raw;

    load_position(fen);
    play_game_line({"h8g8", "b1c1", "g8h8", "c1b1"});
    const std::vector<search_line> repeated = think_to_depth(5);
    ASSERT_FALSE(repeated.empty());
    EXPECT_EQ(repeated.back().score, 0) << repeated.back().raw;
    EXPECT_EQ(coordinate_text(pv[0][0]), "h8g8");
}

// Far ahead, the side to move gives up its best move once it would repeat a position
// of the game, and plays another that keeps the advantage. The game is built on the
// engine's own choices: its move, the reply, both taken back by the reverse moves.
TEST_F(StrongSearch, ARepetitionOfTheGameIsAvoidedWhenAhead) {
    const char* fen = "8/8/8/6k1/8/8/1K6/QR6 w - - 0 1";
    load_position(fen);
    think_to_depth(5);
    const move_rec best = pv[0][0];
    ASSERT_FALSE(is_no_move(best));
    play_game_move(coordinate_text(best));
    think_to_depth(5);
    const move_rec reply = pv[0][0];
    ASSERT_FALSE(is_no_move(reply));
    const auto reverse = [](const move_rec& move) {
        return coordinate_text(move_rec{move.to, move.from, 0, 0, 0, 0, 0});
    };

    load_position(fen);
    play_game_line({coordinate_text(best), coordinate_text(reply), reverse(best), reverse(reply)});
    const std::vector<search_line> lines = think_to_depth(5);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().score, 500) << lines.back().raw;
    EXPECT_NE(coordinate_text(pv[0][0]), coordinate_text(best)) << "the move that repeats the game";
}

// With the half-move clock at 99 every move that neither captures, moves a pawn nor
// mates ends the game drawn.
TEST_F(StrongSearch, TheFiftyMoveRuleDrawsUnlessTheMoveMates) {
    load_position("k7/8/1K6/8/8/8/8/7R w - - 99 80");
    std::vector<search_line> lines = think_to_depth(6);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().score, MATE_SCORE - 1);
    EXPECT_EQ(coordinate_text(pv[0][0]), "h1h8");

    load_position("k7/8/8/1K6/8/8/8/7R w - - 99 80");
    lines = think_to_depth(6);
    ASSERT_EQ(lines.size(), 6u);
    for (const search_line& line : lines) EXPECT_EQ(line.score, 0) << line.raw;

    // A pawn move starts the clock again.
    load_position("k7/8/8/1K6/8/8/P7/7R w - - 99 80");
    lines = think_to_depth(6);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().score, 500) << lines.back().raw;
    const std::string move = coordinate_text(pv[0][0]);
    EXPECT_TRUE(move == "a2a3" || move == "a2a4") << move;
}

// The clock counts the game's moves too: 96 plies in the FEN and four in the game.
TEST_F(StrongSearch, TheFiftyMoveRuleCountsTheGamesMoves) {
    load_position("k7/8/8/1K6/8/8/8/7R w - - 95 80");
    play_game_line({"h1h2", "a8b8", "h2h1", "b8a8"});
    const std::vector<search_line> lines = think_to_depth(4);
    ASSERT_EQ(lines.size(), 4u);
    for (const search_line& line : lines) EXPECT_EQ(line.score, 0) << line.raw;
}

TEST_F(StrongSearch, MaterialThatCannotMateIsADrawAtEveryDepth) {
    for (const char* fen : {"8/8/3k4/8/8/4K3/8/5N2 w - - 0 1", "8/8/3k4/8/8/4K3/8/5B2 b - - 0 1",
                            // the last pawn falls: Kxd4 leaves a knight alone
                            "8/8/8/4k3/3P4/8/8/5NK1 b - - 0 1"}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        const std::vector<search_line> lines = think_to_depth(7);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines.back().score, 0) << lines.back().raw;
    }
}

// The search is cut off by a node limit at many points of its tree, null moves and
// re-searches among them: every time the position comes back exactly, and a move
// that the search vouches for is left to play.
TEST_F(StrongSearch, ASearchCutOffAnywhereGivesThePositionBack) {
    for (const char* fen : {MIDDLEGAME_FEN, TACTICAL_FEN}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        play_game_move(std::string(fen) == MIDDLEGAME_FEN ? "a1b2" : "e1f1");
        const std::string before = position_signature();
        mode = MODE_UCI;
        stop_limit_ms = NO_TIME_LIMIT;
        input_ends_search = nullptr;
        for (std::uint64_t limit = 37; limit < 40000; limit = limit * 5 / 4 + 11) {
            node_limit = limit;
            search_started_ms = milliseconds();
            arm_search_limits();
            think_to_depth(12);
            next_poll = NO_POLL;
            ASSERT_EQ(done, 1) << "limit " << limit;
            ASSERT_EQ(position_signature(), before) << "limit " << limit;
            check_position_invariants();
            const move_rec chosen = move_to_play();
            ASSERT_FALSE(is_no_move(chosen));
        }
        node_limit = NO_NODE_LIMIT;
    }
}

}  // namespace

// At the line's last ply, with the fifty-move count at 100 and the side to move in
// check, the draw test cannot look for a legal move (the line has no room to
// generate one): the position is scored as it stands.
TEST_F(StrongSearch, TheFiftyMoveTestAtTheLastPlyOfTheLine) {
    load_position("4k3/8/8/8/8/8/4r3/4K3 w - - 100 80");
    const auto thread = std::make_unique<strong::search_thread>(0);
    thread->prepare(game);
    const int last = strong::MAX_LINE - 1;
    thread->pos.ply = last;
    thread->first_move[last] = 0;
    thread->line_clock[last] = 100;
    EXPECT_FALSE(thread->drawn_by_rule(true));
    EXPECT_EQ(thread->search(1, -ROOT_BOUND, ROOT_BOUND, false), thread->evaluate());
    EXPECT_EQ(thread->pos.ply, last);
}

// A thread keeps the scores it works out, but only for the search that worked them
// out: after the weights change, the next search's scores are the evaluation's under
// the new weights, also when the count of searches starts again (a score written four
// billion searches earlier, under the same count, must not answer either).
TEST_F(StrongSearch, AThreadsKeptScoresLastOneSearch) {
    load_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const strong::evaluation_weights kept = strong::weights;
    for (const std::uint32_t last_generation : {std::uint32_t{1}, std::uint32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(last_generation);
        const auto thread = std::make_unique<strong::search_thread>(0);
        thread->prepare(game);
        thread->scores.generation = 1;
        const int before = thread->evaluate();
        EXPECT_EQ(thread->evaluate(), strong::evaluate(thread->pos, thread->pawns));
        thread->scores.generation = last_generation;

        strong::weights.tempo.middlegame += 40;
        strong::weights.tempo.endgame += 40;
        strong::prepare_evaluation();
        thread->prepare(game);
        const int after = strong::evaluate(thread->pos, thread->pawns);
        EXPECT_NE(after, before);
        EXPECT_EQ(thread->evaluate(), after);
        strong::weights = kept;
        strong::prepare_evaluation();
    }
}
