// The move a UCI bestmove offers to ponder on when the search's line stops at its
// first move, as the Strong style's lower-bound line of a depth cut off after a new
// best move does: the table's move in the position after it, or the move after it in
// a line reported earlier that passed through this position; nothing that is not
// legal there.
#include "frontend/common/time_plan.h"
#include "frontend/uci/uci.h"
#include "search_support.h"
#include "strong/search_thread.h"
#include "strong/strong_style.h"
#include "strong/threads.h"
#include "styles/styles.h"

namespace {

move_rec generated(const std::string& text) {
    move_rec move{};
    EXPECT_TRUE(find_generated_move(text, move)) << text;
    return move;
}

// The result of a search cut off after a new best move: that move alone stands,
// while the last depth's best line begins with another move.
void cut_off_after(const move_rec& best, const move_rec& other) {
    last_result.clear();
    last_result.standing.moves[0] = best;
    last_result.standing.length = 1;
    last_result.best = best;
    last_result.lines[0] = search_line{};
    last_result.lines[0].moves[0] = other;
    last_result.lines[0].length = 1;
    last_result.line_count = 1;
    last_result.cut_off = true;
}

// Keeps `move` as the Strong table's move of the game's position.
void store_move(const move_rec& move) {
    strong::shared_table.store(game.key, 0, 0, 3, strong::BOUND_EXACT, strong::packed_move(move));
}

// Keeps `reply` as the table's move of the position after `best`.
void store_reply(const move_rec& best, const std::string& reply) {
    ASSERT_TRUE(make_move(best));
    store_move(generated(reply));
    take_back();
}

// The Strong style with an empty table of its own.
void empty_strong_table() {
    register_styles();
    set_current_style(strong::strong_style());
    ASSERT_TRUE(strong::shared_table.resize(16));
    strong::clear_search_state();
}

}  // namespace

TEST(UciPonderMove, TheTableGivesTheReplyToALineOfOneMove) {
    load_position(START_FEN);
    empty_strong_table();
    ply = 0;
    const move_rec best = generated("e2e4");
    cut_off_after(best, generated("d2d4"));
    EXPECT_EQ(ponder_text(best), "") << "nothing in the table, no line reported";
    store_reply(best, "c7c5");
    EXPECT_EQ(ponder_text(best), " ponder c7c5");

    // A move the table keeps for the position after a2a3 is no reply to e2e4, and a
    // White move kept for the position after e2e4 is none either: neither is offered.
    strong::clear_search_state();
    const move_rec other = generated("a2a3");
    store_reply(other, "e7e5");
    ASSERT_TRUE(make_move(best));
    store_move(other);
    take_back();
    EXPECT_EQ(ponder_text(best), "");
}

// A line reported two plies ago names the reply to the move it expected here; once
// the lines are forgotten, nothing does.
TEST(UciPonderMove, AnEarlierLineThroughThisPositionGivesTheReply) {
    load_position(START_FEN);
    clear_hash_table();
    ply = 0;
    forget_reported_lines();
    const char* line_moves[] = {"e2e4", "e7e5", "g1f3", "b8c6"};
    static search_result reported;
    search_line& line = reported.lines[0];
    line = search_line{};
    for (const char* text : line_moves) {
        line.moves[line.length] = generated(text);
        ASSERT_TRUE(make_move(line.moves[line.length++]));
    }
    for (int i = 0; i < line.length; ++i) take_back();
    reported.line_count = 1;
    reported.depth = 4;
    capture_stdout([] { report_depth(reported, 1); });

    play_game_move("e2e4");
    play_game_move("e7e5");
    const move_rec best = generated("g1f3");
    cut_off_after(best, generated("d2d4"));
    EXPECT_EQ(ponder_text(best), " ponder b8c6");
    EXPECT_EQ(ponder_text(generated("b1c3")), "") << "the line passed through here with another move";
    forget_reported_lines();
    EXPECT_EQ(ponder_text(best), "");
}
