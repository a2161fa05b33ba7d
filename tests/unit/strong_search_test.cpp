// The Strong style's search through the shared deepening: mates found, scored and
// played; the draw rules (repetition with the game's moves, perpetual check, the
// fifty-move rule, material that cannot mate); a search cut off anywhere gives the
// position back.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "search_support.h"
#include "frontend/common/time_plan.h"
#include "strong/search_thread.h"
#include "strong/strong_style.h"
#include "strong/threads.h"
#include "styles/styles.h"

namespace {

class StrongSearch : public testing::Test {
protected:
    void SetUp() override {
        register_styles();
        set_current_style(strong::strong_style());
        mode = MODE_NONE;
        strong::clear_search_state();
    }
};

// Plays `line` (coordinate moves) as game moves, which stay in the history.
void play_game_line(const std::vector<std::string>& line) {
    for (const auto& move : line) play_game_move(move);
}

TEST_F(StrongSearch, KingAndQueenMateABareKing) {
    load_position("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    const std::vector<printed_line> lines = think_to_depth(14);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().score, MATE_THRESHOLD) << lines.back().raw;
    EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
}

// Down two rooks for a queen and facing mate, Black checks for ever: Qf1+ Kh2 Qxf2+
// Kh1 Qf1+.
TEST_F(StrongSearch, APerpetualCheckIsTakenWhenBehind) {
    load_position("6k1/RR6/8/8/2q5/7P/5P2/7K b - - 0 1");
    const std::vector<printed_line> lines = think_to_depth(9);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.back().score, 0) << lines.back().raw;
    EXPECT_EQ(coordinate_text(last_result.best), "c4f1");
}

// Positions in which a repetition of the game matters, and a cycle of game moves
// that leaves the position as it was. Far behind, Black would take a draw by its
// king's step back to g8; far ahead, White would rather not repeat its best move.
// The ahead cycle is built on the engine's own choices: its move, the reply, both
// taken back by the reverse moves.
struct repetition_case {
    const char* fen;
    std::vector<std::string> cycle;
    move_rec best;  // the move the search plays from the position alone
};

std::string reverse_text(const move_rec& move) {
    return coordinate_text(move_rec{move.to, move.from, 0, 0, 0, 0, 0});
}

std::vector<repetition_case> repetition_cases() {
    const char* behind = "7k/8/8/8/8/8/8/KR1Q4 b - - 0 1";
    const char* ahead = "8/8/8/6k1/8/8/1K6/QR6 w - - 0 1";
    std::vector<repetition_case> cases;
    for (const char* fen : {behind, ahead}) {
        strong::clear_search_state();
        load_position(fen);
        think_to_depth(5);
        const move_rec best = last_result.best;
        EXPECT_FALSE(is_no_move(best)) << fen;
        play_game_move(coordinate_text(best));
        think_to_depth(5);
        const move_rec reply = last_result.best;
        EXPECT_FALSE(is_no_move(reply)) << fen;
        std::vector<std::string> cycle = {"h8g8", "b1c1", "g8h8", "c1b1"};
        if (fen == ahead)
            cycle = {coordinate_text(best), coordinate_text(reply), reverse_text(best), reverse_text(reply)};
        cases.push_back({fen, cycle, best});
    }
    return cases;
}

// `fen` with its half-move clock set to `clock`.
std::string with_clock(const std::string& fen, std::size_t clock) {
    std::istringstream fields(fen);
    std::string board, side, castling, en_passant, old_clock, move_number;
    fields >> board >> side >> castling >> en_passant >> old_clock >> move_number;
    return board + " " + side + " " + castling + " " + en_passant + " " + std::to_string(clock) + " " + move_number;
}

// The position after `cycles` cycles of the case's game moves, the search state
// cleared, so that two searches from it differ only by what the history makes them.
// The cycles' moves are reversible, and the evaluation may weigh the fifty-move
// count: with no cycle, the position starts at the clock the cycles would reach.
std::vector<printed_line> search_after_cycles(const repetition_case& c, int cycles, int depth, int clock_cycles) {
    strong::clear_search_state();
    load_position(with_clock(c.fen, static_cast<std::size_t>(clock_cycles - cycles) * c.cycle.size()).c_str());
    for (int i = 0; i < cycles; ++i) play_game_line(c.cycle);
    return think_to_depth(depth);
}

std::vector<printed_line> search_after_cycles(const repetition_case& c, int cycles, int depth) {
    return search_after_cycles(c, cycles, depth, cycles);
}

// Each position of the game before the root seen once: no line may count a second
// occurrence as a draw, for the opponent can still step out of the repetition. The
// search is then the one from the position alone, node for node, in both positions.
TEST_F(StrongSearch, AGamePositionSeenOnceBeforeIsNoDraw) {
    for (const repetition_case& c : repetition_cases()) {
        SCOPED_TRACE(c.fen);
        const std::vector<printed_line> fresh = search_after_cycles(c, 0, 5, 1);
        const std::vector<printed_line> once = search_after_cycles(c, 1, 5, 1);
        ASSERT_EQ(once.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(once[i].score, fresh[i].score) << once[i].raw;
            EXPECT_EQ(once[i].nodes, fresh[i].nodes) << once[i].raw;
            EXPECT_EQ(once[i].pv, fresh[i].pv) << once[i].raw;
        }
        ASSERT_FALSE(fresh.empty());
        EXPECT_GT(std::abs(fresh.back().score), 500) << fresh.back().raw;
    }
}

// Twice seen before, a game position comes for the third time: a draw. Far behind,
// Black takes it; far ahead, White gives up its best move, which would repeat, and
// plays another that keeps the advantage.
TEST_F(StrongSearch, TheThirdOccurrenceOfAGamePositionIsADraw) {
    const std::vector<repetition_case> cases = repetition_cases();
    ASSERT_EQ(cases.size(), 2u);
    const std::vector<printed_line> behind = search_after_cycles(cases[0], 2, 5);
    ASSERT_FALSE(behind.empty());
    EXPECT_EQ(behind.back().score, 0) << behind.back().raw;
    EXPECT_EQ(coordinate_text(last_result.best), "h8g8");

    const std::vector<printed_line> ahead = search_after_cycles(cases[1], 2, 5);
    ASSERT_FALSE(ahead.empty());
    EXPECT_GT(ahead.back().score, 500) << ahead.back().raw;
    EXPECT_NE(coordinate_text(last_result.best), coordinate_text(cases[1].best)) << "the move that repeats the game";
}

// With the half-move clock at 99 every move that neither captures, moves a pawn nor
// mates ends the game drawn.
TEST_F(StrongSearch, TheFiftyMoveRuleDrawsUnlessTheMoveMates) {
    load_position("k7/8/1K6/8/8/8/8/7R w - - 99 80");
    std::vector<printed_line> lines = think_to_depth(6);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().score, MATE_SCORE - 1);
    EXPECT_EQ(coordinate_text(last_result.best), "h1h8");

    load_position("k7/8/8/1K6/8/8/8/7R w - - 99 80");
    lines = think_to_depth(6);
    ASSERT_EQ(lines.size(), 6u);
    for (const printed_line& line : lines) EXPECT_EQ(line.score, 0) << line.raw;

    // A pawn move starts the clock again.
    load_position("k7/8/8/1K6/8/8/P7/7R w - - 99 80");
    lines = think_to_depth(6);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().score, 500) << lines.back().raw;
    const std::string move = coordinate_text(last_result.best);
    EXPECT_TRUE(move == "a2a3" || move == "a2a4") << move;
}

// The clock counts the game's moves too: 96 plies in the FEN and four in the game.
TEST_F(StrongSearch, TheFiftyMoveRuleCountsTheGamesMoves) {
    load_position("k7/8/8/1K6/8/8/8/7R w - - 95 80");
    play_game_line({"h1h2", "a8b8", "h2h1", "b8a8"});
    const std::vector<printed_line> lines = think_to_depth(4);
    ASSERT_EQ(lines.size(), 4u);
    for (const printed_line& line : lines) EXPECT_EQ(line.score, 0) << line.raw;
}

TEST_F(StrongSearch, MaterialThatCannotMateIsADrawAtEveryDepth) {
    for (const char* fen : {"8/8/3k4/8/8/4K3/8/5N2 w - - 0 1", "8/8/3k4/8/8/4K3/8/5B2 b - - 0 1",
                            // the last pawn falls: Kxd4 leaves a knight alone
                            "8/8/8/4k3/3P4/8/8/5NK1 b - - 0 1"}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        const std::vector<printed_line> lines = think_to_depth(7);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines.back().score, 0) << lines.back().raw;
    }
}

// Searches the game position to `depth` or until `limit` nodes, as UCI's "go nodes"
// does; last_result.cut_off tells a search cut off.
void think_with_node_limit(std::uint64_t limit, int depth) {
    mode = MODE_UCI;
    search_under_plan({depth, limit, NO_TIME_LIMIT, NO_TIME_LIMIT});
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
        for (std::uint64_t limit = 37; limit < 40000; limit = limit * 5 / 4 + 11) {
            think_with_node_limit(limit, 30);
            ASSERT_TRUE(last_result.cut_off) << "limit " << limit;
            ASSERT_EQ(position_signature(), before) << "limit " << limit;
            check_position_invariants();
            const move_rec chosen = last_result.best;
            ASSERT_FALSE(is_no_move(chosen));
        }
    }
}

// Two bishops mate at the sixth depth, where the depths before scored the position
// some 900 centipawns: the aspiration window fails high and is widened. Cut off at
// node counts all through the search (a few apart past the first few hundred: a
// widened window's search runs for hundreds of nodes), the score of the move it
// would play is a score an evaluation reaches or a mate, never a widened window's
// bound of thousands of centipawns.
TEST_F(StrongSearch, ACutOffScoreIsNeverAWidenedWindowsBound) {
    // A small table, cleared before every search so that each is the whole search
    // cut off.
    ASSERT_TRUE(strong::shared_table.resize(1));
    load_position("8/8/7B/8/8/8/4B3/k2K4 w - - 0 1");
    const std::vector<printed_line> whole = think_to_depth(6);
    ASSERT_EQ(whole.size(), 6u);
    ASSERT_LT(whole[4].score, MATE_THRESHOLD) << whole[4].raw;
    ASSERT_GT(whole[5].score, MATE_THRESHOLD) << whole[5].raw;
    for (std::uint64_t limit = 1; limit <= whole.back().nodes; limit += limit / 256 + 1) {
        strong::clear_search_state();
        think_with_node_limit(limit, 6);
        if (!last_result.cut_off) continue;
        const int score = last_result.standing.score;
        EXPECT_TRUE(score > MATE_THRESHOLD || (score > -2000 && score < 2000)) << "limit " << limit << ": " << score;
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

// A search of a node without one of its moves (what the other moves score, asked
// before the table move is extended) stores nothing in the table, whose entry for
// the node is the whole node's, and a node whose only legal move is left out fails
// low: the others score nothing, which is neither a mate (in check) nor a
// stalemate.
TEST_F(StrongSearch, ASearchWithoutAMoveStoresNothingAndFailsLowWithoutTheOthers) {
    struct without_case {
        const char* fen;
        const char* left_out;
        bool only_move;
        int alpha;
    };
    const without_case cases[] = {
        {"r6k/1r6/8/8/8/2B5/8/K7 w - - 0 1", "c3a5", true, -50},  // in check, one evasion
        {"7k/8/8/7p/8/7P/2q5/K7 w - - 0 1", "h3h4", true, -50},   // one move, or stalemate
        // The other moves beat the window, and fail below it.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", false, -300},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", false, 300},
    };
    // A table with memory, so that a store would show.
    const int megabytes = strong::shared_table.megabytes();
    ASSERT_TRUE(strong::shared_table.resize(1));
    for (const without_case& c : cases) {
        SCOPED_TRACE(c.fen);
        strong::clear_search_state();
        load_position(c.fen);
        move_rec left_out{};
        ASSERT_TRUE(find_generated_move(c.left_out, left_out));
        const auto thread = std::make_unique<strong::search_thread>(0);
        thread->prepare(game);
        const int value = thread->search(3, c.alpha, c.alpha + 1, false, strong::packed_move(left_out));
        if (c.only_move) {
            EXPECT_EQ(value, c.alpha);
        } else {
            EXPECT_EQ(value, c.alpha < 0 ? c.alpha + 1 : c.alpha);
        }
        EXPECT_FALSE(strong::shared_table.probe(thread->pos.key).hit);
        EXPECT_EQ(thread->pos.ply, 0);
    }
    EXPECT_TRUE(strong::shared_table.resize(megabytes));
}

// A thread keeps the scores it works out, but only for the search that worked them
// out: after the weights change, the next search's scores are the evaluation's under
// the new weights, also when the count of searches starts again (a score written four
// billion searches earlier, under the same count, must not answer either).
TEST_F(StrongSearch, AThreadsKeptScoresLastOneSearch) {
    // The fitted evaluation is the one whose weights change here.
    const strong::evaluation_kind chosen = strong::evaluation_in_use;
    strong::evaluation_in_use = strong::evaluation_kind::fitted;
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
    strong::evaluation_in_use = chosen;
}

// The root counts the nodes spent below each of its moves over the depths of a
// search: they add up to every node but the root's own, a forced move takes them all,
// and a new search starts from none.
TEST_F(StrongSearch, TheRootCountsTheNodesBelowEachOfItsMoves) {
    struct counted_case {
        const char* fen;
        const char* only_move;  // the one legal move, or null
    };
    const counted_case cases[] = {
        {MIDDLEGAME_FEN, nullptr},
        {TACTICAL_FEN, nullptr},
        {"k7/8/8/8/8/3n4/1q5R/K7 w - - 0 1", "h2b2"},
    };
    for (const counted_case& c : cases) {
        SCOPED_TRACE(c.fen);
        strong::clear_search_state();
        load_position(c.fen);
        const auto thread = std::make_unique<strong::search_thread>(0);
        thread->prepare(game);
        int score = 0;
        int searches = 0;
        for (int depth = 1; depth <= 7; ++depth, ++searches) score = thread->root_search(depth, score);
        const move_rec best = thread->pv[0][0];
        std::uint64_t sum = 0;
        for (const auto& from : thread->root_move_nodes)
            for (const std::uint64_t count : from) sum += count;
        EXPECT_EQ(sum, thread->root_nodes);
        // Each root search (a window widened is another) counts one node of its own.
        const std::uint64_t nodes = thread->nodes.load();
        EXPECT_GE(nodes - thread->root_nodes, static_cast<std::uint64_t>(searches));
        EXPECT_LE(nodes - thread->root_nodes, static_cast<std::uint64_t>(4 * searches));
        const int share = thread->root_node_share(best);
        EXPECT_GT(share, 0);
        EXPECT_LE(share, 1000);
        if (c.only_move != nullptr) {
            EXPECT_EQ(coordinate_text(best), c.only_move);
            EXPECT_EQ(share, 1000);
        } else {
            EXPECT_LT(share, 1000) << "other moves took some nodes";
        }
        thread->prepare(game);
        EXPECT_EQ(thread->root_nodes, 0u);
        EXPECT_EQ(thread->root_node_share(best), 0);
    }
}
