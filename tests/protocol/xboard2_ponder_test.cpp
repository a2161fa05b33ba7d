// Pondering in protocol 2, on after "hard" and off after "easy": once the engine has
// moved it thinks, on the opponent's time, on the position after the reply it
// expects. The expected move turns that search into the engine's own, under its clock
// from then; any other move, "easy", "force", "new", "quit" and the like end it, and
// are handled as ever. "ping", the clocks, "post" and "hint" are answered as it runs.
#include <string>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

bool is_black_move(const std::string& line) {
    return starts_with(line, "move ") && line.size() >= 9 && (line[6] == '7' || line[6] == '8');
}

// A session with pondering on, the engine Black and thinking `seconds` a move, its
// thinking lines on: it has answered e2e4 and is pondering.
void start_pondering(engine_session& engine, const std::string& seconds = "0.5") {
    start_protocol2(engine);
    exchange(engine, {"hard", "new", "st " + seconds, "post"});
    engine.send("usermove e2e4");
    ASSERT_TRUE(engine.read_until(is_black_move, ENGINE_TIMEOUT)) << "no answer to e2e4";
}

// Waits for a thinking line at `depth` or deeper; its depth, or 0 when none comes.
int read_until_depth(engine_session& engine, int depth, double timeout = ENGINE_TIMEOUT) {
    int reached = 0;
    engine.read_until([&](const std::string& line) {
        thinking_line parsed;
        if (read_thinking_line(line, parsed) && parsed.depth >= depth) reached = parsed.depth;
        return reached > 0;
    }, timeout);
    return reached;
}

// The move the engine ponders on, as "hint" names it while it ponders.
std::string expected_move(engine_session& engine) {
    engine.send("hint");
    const auto hint = engine.read_until_prefix("Hint: ", ENGINE_TIMEOUT);
    return hint ? hint->substr(6) : "";
}

// The lines that are no thinking lines: a ponder search may write one more while a
// line that ends it is on its way.
std::vector<std::string> without_thinking(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    thinking_line parsed;
    for (const auto& line : lines)
        if (!read_thinking_line(line, parsed)) kept.push_back(line);
    return kept;
}

// What the engine writes up to its next move: the thinking lines, and the move.
struct search_seen {
    std::vector<thinking_line> thinking;
    std::string move;
};

search_seen read_search(engine_session& engine) {
    search_seen seen;
    engine.read_until([&](const std::string& line) {
        thinking_line parsed;
        if (read_thinking_line(line, parsed)) seen.thinking.push_back(parsed);
        if (starts_with(line, "move ")) seen.move = line.substr(5);
        return !seen.move.empty();
    }, ENGINE_TIMEOUT);
    return seen;
}

}  // namespace

// After its move the engine goes on thinking, and shows it under "post": the lines of
// a search of the position after the reply it expects, which "hint" names at once.
// When that reply comes the search goes on where it stands (no depth 1 again) and the
// engine moves within its time from then. It used to do nothing between its moves.
TEST(Xboard2Ponder, TheExpectedMoveTurnsThePonderSearchIntoTheEnginesOwn) {
    engine_session engine;
    start_pondering(engine);
    const int depth = read_until_depth(engine, 5);
    ASSERT_GE(depth, 5) << "no thinking on the opponent's time";
    const double sent = seconds_now();
    const std::string expected = expected_move(engine);
    EXPECT_LT(seconds_now() - sent, 0.2) << "the hint is the move pondered on, named at once";
    ASSERT_FALSE(expected.empty());
    const double hit = seconds_now();
    engine.send("time 6000");
    engine.send("otim 6000");
    engine.send("usermove " + expected);
    const search_seen seen = read_search(engine);
    const double taken = seconds_now() - hit;
    EXPECT_LE(taken, 0.6) << "half a second a move, counted from the expected move";
    ASSERT_FALSE(seen.move.empty());
    for (const auto& line : seen.thinking) EXPECT_GT(line.depth, depth) << "the ponder search went on";
    quit_protocol2(engine);
    EXPECT_EQ(index_of_prefix(engine.lines(), "Illegal"), -1);
}

// Another move ends the ponder search: the engine searches the position reached
// afresh, from depth 1, and moves in its time.
TEST(Xboard2Ponder, AnotherMoveEndsThePonderSearch) {
    engine_session engine;
    start_pondering(engine);
    ASSERT_GE(read_until_depth(engine, 4), 4);
    const std::string expected = expected_move(engine);
    const std::string other = expected == "a2a3" ? "h2h3" : "a2a3";
    const double sent = seconds_now();
    engine.send("usermove " + other);
    const search_seen seen = read_search(engine);
    EXPECT_LE(seconds_now() - sent, 0.6);
    // The ponder search may write a line more while the move is on its way; the
    // engine's own search begins at depth 1 and deepens one depth at a time.
    std::size_t first = 0;
    while (first < seen.thinking.size() && seen.thinking[first].depth != 1) ++first;
    ASSERT_LT(first, seen.thinking.size()) << "a search of its own, from depth 1";
    for (std::size_t i = first; i < seen.thinking.size(); ++i)
        EXPECT_EQ(seen.thinking[i].depth, static_cast<int>(i - first) + 1);
    quit_protocol2(engine);
    EXPECT_EQ(index_of_prefix(engine.lines(), "Illegal"), -1);
}

// "easy", "force", "result", "new" and "remove" end the ponder search at once, with
// no move, and the expected reply taken back: it is still to be played after the first
// three, and the board is the start position after the others. After each no search
// starts: "easy" switches pondering off, the others leave nothing to ponder on. "quit"
// and the end of the input end the run at once.
TEST(Xboard2Ponder, CommandsEndThePonderSearchCleanly) {
    for (const std::string line : {"easy", "force", "result 1-0 {White resigns}", "new", "remove"}) {
        SCOPED_TRACE(line);
        engine_session engine;
        start_pondering(engine);
        ASSERT_GE(read_until_depth(engine, 4), 4);
        const std::string expected = expected_move(engine);
        const double sent = seconds_now();
        const std::vector<std::string> answers = without_thinking(exchange(engine, {line}));
        EXPECT_LT(seconds_now() - sent, 0.1);
        EXPECT_EQ(answers, std::vector<std::string>{});
        EXPECT_FALSE(engine.read_line(0.5)) << "no search after " << line;
        if (line == "new" || line == "remove") {
            EXPECT_EQ(exchange(engine, {"force", "show"}), split_lines(diagram(START_PLACEMENT)));
        } else {
            EXPECT_EQ(exchange(engine, {"force", "usermove " + expected}), std::vector<std::string>{});
        }
        quit_protocol2(engine);
    }
    for (const bool by_quit : {true, false}) {
        SCOPED_TRACE(by_quit ? "quit" : "end of input");
        engine_session engine;
        start_pondering(engine);
        ASSERT_GE(read_until_depth(engine, 4), 4);
        end_while_searching(engine, by_quit);
    }
}

// While it ponders the engine answers at once what needs no search of its own: a ping,
// the clocks, "post" and "nopost" (silencing its thinking), "?" (nothing to move); a
// move the position does not allow is refused, and the pondering goes on from depth 1.
TEST(Xboard2Ponder, LinesAnsweredWhilePondering) {
    engine_session engine;
    start_pondering(engine);
    ASSERT_GE(read_until_depth(engine, 4), 4);
    const double sent = seconds_now();
    const std::vector<std::string> answers = exchange(engine, {"time 5000", "otim 5000", "?", "computer", "nopost"});
    EXPECT_LT(seconds_now() - sent, 0.1);
    EXPECT_EQ(thinking_lines(answers).size(), answers.size()) << "nothing but thinking lines before the pong";
    EXPECT_FALSE(engine.read_line(0.5)) << "nopost silences the pondering";
    // The pondering starts again after the refusal, at depth 1.
    const std::vector<std::string> refused = exchange(engine, {"post", "usermove a1a1"});
    const long refusal = index_of_prefix(refused, "Illegal move: a1a1");
    ASSERT_GE(refusal, 0);
    const std::vector<thinking_line> again(thinking_lines({refused.begin() + refusal, refused.end()}));
    if (!again.empty()) {
        EXPECT_EQ(again.front().depth, 1);
    } else {
        EXPECT_EQ(read_until_depth(engine, 1, 5.0), 1) << "it ponders again";
    }
    quit_protocol2(engine);
}

// Without "hard", or after "easy", nothing is thought between the engine's moves; a
// ponder search that has finished (here at the depth limit) waits for the expected
// move and then answers at once.
TEST(Xboard2Ponder, OnlyAfterHardAndAFinishedPonderSearchWaits) {
    for (const std::string setting : {"", "easy"}) {
        SCOPED_TRACE(setting.empty() ? "by default" : setting);
        engine_session engine;
        start_protocol2(engine);
        if (!setting.empty()) exchange(engine, {"hard", setting});
        exchange(engine, {"new", "st 0.3", "post"});
        engine.send("usermove e2e4");
        ASSERT_TRUE(engine.read_until(is_black_move, ENGINE_TIMEOUT));
        EXPECT_FALSE(engine.read_line(0.5)) << "no pondering";
        quit_protocol2(engine);
    }
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"hard", "new", "sd 4", "post"});
    engine.send("usermove e2e4");
    ASSERT_TRUE(engine.read_until(is_black_move, ENGINE_TIMEOUT));
    EXPECT_EQ(read_until_depth(engine, 4), 4);
    EXPECT_FALSE(engine.read_line(0.3)) << "its depth reached, it waits";
    const std::string expected = expected_move(engine);
    const double sent = seconds_now();
    engine.send("usermove " + expected);
    ASSERT_TRUE(engine.read_until(is_black_move, ENGINE_TIMEOUT));
    EXPECT_LT(seconds_now() - sent, 0.1);
    quit_protocol2(engine);
}

// A game with pondering on, as xboard plays it: the clocks and the opponent's move
// after each of the engine's moves. The opponent plays the expected move every other
// time and otherwise its own (a second engine's, which may be the expected one too).
// Every move comes in time and is legal, and neither side refuses a move.
TEST(Xboard2Ponder, AGameWithPonderingOn) {
    engine_session engine;
    engine_session opponent;
    start_protocol2(engine);
    start_protocol2(opponent);
    exchange(engine, {"hard", "new", "level 0 0:10 0.1", "post", "time 1000", "otim 1000"});
    exchange(opponent, {"new", "force", "sd 2", "nopost", "usermove e2e4"});
    long long left_ms = 10000;
    engine.send("usermove e2e4");
    double started = seconds_now();
    int expected_replies = 0;
    for (int move = 0; move < 12; ++move) {
        const auto answer = engine.read_until_prefix("move ", ENGINE_TIMEOUT);
        ASSERT_TRUE(answer) << "no move " << move + 1;
        left_ms -= static_cast<long long>((seconds_now() - started) * 1000);
        ASSERT_GT(left_ms, 0) << "the flag fell at move " << move + 1;
        left_ms += 100;
        // Nothing to ponder on when the engine's line stopped at its move (a depth
        // cut off on a loaded machine): the opponent then plays its own move.
        const std::string expected = expected_move(engine);
        ASSERT_EQ(exchange(opponent, {"usermove " + answer->substr(5)}), std::vector<std::string>{});
        std::string reply = expected;
        if (move % 2 == 1 || expected.empty()) {
            // Its pong follows its move; "force" then keeps it from playing on.
            const std::vector<std::string> own = exchange(opponent, {"go"});
            if (expected.empty() && (own.size() != 1 || own[0].rfind("move ", 0) != 0)) break;  // the game is over
            ASSERT_EQ(own.size(), 1u);
            reply = own[0].substr(5);
            exchange(opponent, {"force"});
        } else {
            ASSERT_EQ(exchange(opponent, {"usermove " + reply}), std::vector<std::string>{});
        }
        if (reply == expected) ++expected_replies;
        engine.send("time " + std::to_string(left_ms / 10));
        engine.send("otim 1000");
        started = seconds_now();
        engine.send("usermove " + reply);
    }
    quit_protocol2(engine);
    quit_protocol2(opponent);
    EXPECT_EQ(index_of_prefix(engine.lines(), "Illegal"), -1);
    EXPECT_EQ(index_of_prefix(opponent.lines(), "Illegal"), -1);
    EXPECT_GE(expected_replies, 5);
}
