// Protocol 2, the order of the answers to lines sent while the engine thinks on its
// move: a "ping" is answered after everything sent before it, the engine's move
// included, whatever follows it; a "hint" waits for the move and is answered then;
// a move the position does not allow changes nothing, and so ends no search.
#include <string>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

// A session whose engine, playing Black, thinks for half a second on its answer to
// e2e4, its thinking lines off.
void start_thinking_on_e4(engine_session& engine) {
    start_protocol2(engine);
    exchange(engine, {"new", "st 0.5", "nopost"});
    engine.send("usermove e2e4");
}

// The lines the engine writes up to (not including) the first that satisfies
// `last`, which must come.
std::vector<std::string> lines_until(engine_session& engine, const std::string& last) {
    const std::size_t first = engine.lines().size();
    EXPECT_TRUE(engine.read_until([&](const std::string& line) { return line == last; }, ENGINE_TIMEOUT))
        << "no " << last;
    std::vector<std::string> lines(engine.lines().begin() + static_cast<std::ptrdiff_t>(first), engine.lines().end());
    if (!lines.empty() && lines.back() == last) lines.pop_back();
    return lines;
}

bool is_black_move(const std::string& line) {
    return starts_with(line, "move ") && line.size() >= 9 && (line[6] == '7' || line[6] == '8');
}

}  // namespace

// A ping sent while the engine thinks is answered after its move, whatever comes
// after the ping: the lines after it are handled once the move and the pong are out,
// in order. It used to be answered at once when a line that ends the search (a move,
// "go", "protover", "exit") followed it, the move coming after the pong.
TEST(Xboard2InputOrder, APingWhileTheEngineThinksIsAnsweredAfterItsMove) {
    struct after_ping_case {
        std::string line;
        // What the line draws once the pong is out: its first line, or nothing.
        std::string answer_begins;
    };
    const std::vector<after_ping_case> cases = {
        {"usermove a1a1", "Illegal move: a1a1"},
        {"go", "move "},  // the engine takes White, and moves
        {"protover 2", "feature "},
        {"exit", ""},
        {"force", ""},
        {"new", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine_session engine;
        start_thinking_on_e4(engine);
        engine.send("ping 1");
        engine.send(c.line);
        const std::vector<std::string> before_pong = lines_until(engine, "pong 1");
        ASSERT_EQ(before_pong.size(), 1u) << "the move, and only the move, before the pong";
        EXPECT_TRUE(is_black_move(before_pong[0])) << before_pong[0];
        const std::vector<std::string> after_pong = exchange(engine, {});
        if (c.answer_begins.empty()) {
            EXPECT_EQ(after_pong, std::vector<std::string>{});
        } else {
            ASSERT_FALSE(after_pong.empty());
            EXPECT_TRUE(starts_with(after_pong[0], c.answer_begins)) << after_pong[0];
        }
        quit_protocol2(engine);
    }
}

// "?" after the ping still moves at once, and the pong follows the move; a line
// that ends the search before the ping is handled before the pong (no move then).
TEST(Xboard2InputOrder, MoveNowAndLinesBeforeThePingKeepTheirEffect) {
    {
        engine_session engine;
        start_protocol2(engine);
        exchange(engine, {"new", "st 30", "nopost"});
        engine.send("usermove e2e4");
        engine.send("ping 1");
        const double sent = seconds_now();
        engine.send("?");
        const std::vector<std::string> before_pong = lines_until(engine, "pong 1");
        EXPECT_LT(seconds_now() - sent, 1.0);
        ASSERT_EQ(before_pong.size(), 1u);
        EXPECT_TRUE(is_black_move(before_pong[0])) << before_pong[0];
        quit_protocol2(engine);
    }
    engine_session engine;
    start_thinking_on_e4(engine);
    engine.send("force");
    engine.send("ping 1");
    EXPECT_EQ(lines_until(engine, "pong 1"), std::vector<std::string>{});
    EXPECT_FALSE(engine.read_line(0.8)) << "the engine stopped playing: no move after the pong";
    quit_protocol2(engine);
}

// A hint sent while the engine thinks is answered after its move (for the position
// then on the board), and a move the position does not allow, sent after it, neither
// ends the engine's search nor loses the hint: it is refused in its turn. It used to
// end the search, and then the hint's search, so that no Hint line ever came.
TEST(Xboard2InputOrder, AHintIsNotLostToAMoveThePositionDoesNotAllow) {
    for (const std::string illegal : {"usermove a1a1", "e2e4", "usermove e7e8q"}) {
        SCOPED_TRACE(illegal);
        engine_session engine;
        start_thinking_on_e4(engine);
        engine.send("hint");
        engine.send(illegal);
        const std::vector<std::string> answers = exchange(engine, {});
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_TRUE(is_black_move(answers[0])) << answers[0];
        EXPECT_TRUE(starts_with(answers[1], "Hint: ")) << answers[1];
        EXPECT_EQ(answers[2], "Illegal move: " + illegal.substr(illegal.find(' ') + 1));
        quit_protocol2(engine);
    }
}

// A line that ends the engine's search right after a hint ends the hint's search
// too: one that leaves the position as it is ("force", "result") still has the hint
// named, from the search so far, and handled after it; one that changes the position
// (a move it allows, "new", "undo") makes the hint stale, and none is named. The
// hint used to be lost to both.
TEST(Xboard2InputOrder, AHintIsNamedUnlessTheLineAfterItChangesThePosition) {
    struct after_hint_case {
        std::string line;
        bool hinted;
    };
    const std::vector<after_hint_case> cases = {
        {"force", true}, {"result 1-0 {White resigns}", true}, {"usermove d7d5", false}, {"new", false},
        {"undo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine_session engine;
        start_protocol2(engine);
        exchange(engine, {"new", "st 30", "nopost"});
        engine.send("usermove e2e4");
        engine.send("hint");
        engine.send(c.line);
        const std::vector<std::string> answers = exchange(engine, {});
        EXPECT_EQ(index_of_prefix(answers, "move "), -1) << "the line ended the engine's search";
        if (c.hinted) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_TRUE(starts_with(answers[0], "Hint: ")) << answers[0];
        } else {
            EXPECT_EQ(answers, std::vector<std::string>{});
        }
        quit_protocol2(engine);
    }
}
