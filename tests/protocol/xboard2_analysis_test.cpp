// Analysis mode: "analyze" searches the position without end, showing its thinking;
// moves, "undo", "new" and "setboard" give it a new position; ".", "ping" and "hint"
// are answered as it runs; "exit" ends it. It never moves and never claims a result.
#include <regex>
#include <string>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

const std::vector<std::string> BLACK_REPLIES_TO_E4 = {"a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6",
                                                      "d7d5", "e7e6", "e7e5", "f7f6", "f7f5", "g7g6", "g7g5",
                                                      "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6"};

bool is_black_reply(const std::string& move) {
    for (const auto& reply : BLACK_REPLIES_TO_E4)
        if (move == reply) return true;
    return false;
}

// Reads lines for `seconds` (or until the output ends) and returns them.
std::vector<std::string> lines_for(engine_session& engine, double seconds) {
    std::vector<std::string> lines;
    const double until = seconds_now() + seconds;
    for (double left = seconds; left > 0; left = until - seconds_now()) {
        const auto line = engine.read_line(left);
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}

// Waits for the thinking line of a mate in one found at a depth that proves it.
bool read_until_mate_in_one(engine_session& engine, double timeout) {
    return engine.read_until([](const std::string& line) {
        thinking_line parsed;
        return read_thinking_line(line, parsed) && parsed.score == 100001 && parsed.depth >= 2;
    }, timeout).has_value();
}

void start_analysis(engine_session& engine, const std::vector<std::string>& set_up) {
    start_protocol2(engine);
    exchange(engine, set_up);
    engine.send("post");
    engine.send("analyze");
}

// "exit", then a ping's answer; the session has never seen a move, and ends.
void end_analysis(engine_session& engine) {
    engine.send("exit");
    exchange(engine, {});
    EXPECT_EQ(index_of_prefix(engine.lines(), "move "), -1);
    quit_protocol2(engine);
}

}  // namespace

// The thinking lines go on, depth after depth, and no move is played.
TEST(Xboard2Analysis, AnalyzeSearchesAndShowsItsThinkingWithoutMoving) {
    engine_session engine;
    start_analysis(engine, {"new", "force"});
    ASSERT_TRUE(engine.read_until_prefix("  5 ", ENGINE_TIMEOUT));
    const std::vector<std::string> more = lines_for(engine, 0.5);
    for (const auto& line : more) {
        thinking_line parsed;
        EXPECT_TRUE(read_thinking_line(line, parsed)) << line;
    }
    engine.send("exit");
    exchange(engine, {});
    // After "exit" the engine is in force mode: nothing more comes.
    EXPECT_FALSE(engine.read_line(0.3));
    end_analysis(engine);
}

// A move starts the analysis again from the position reached, at depth 1, with the
// other side's moves; "undo" goes back; "new" and "setboard" set up afresh.
TEST(Xboard2Analysis, MovesUndoNewAndSetboardGiveItANewPosition) {
    engine_session engine;
    start_analysis(engine, {"new", "force"});
    ASSERT_TRUE(engine.read_until_prefix("  4 ", ENGINE_TIMEOUT));

    // The first two depths of the analysis the command starts; those of the analysis
    // before it are all deeper.
    const auto first_depths_after = [&](const std::string& command) {
        engine.send(command);
        std::vector<thinking_line> found;
        EXPECT_TRUE(engine.read_until([&](const std::string& line) {
            thinking_line parsed;
            if (!read_thinking_line(line, parsed) || parsed.depth > static_cast<int>(found.size()) + 1) return false;
            if (parsed.depth == static_cast<int>(found.size()) + 1) found.push_back(parsed);
            return found.size() == 2;
        }, ENGINE_TIMEOUT)) << "no new analysis after " << command;
        if (found.empty()) found.push_back(thinking_line{});
        return found;
    };
    // The first move of the line at depth 1.
    const auto first_move_after = [&](const std::string& command) {
        const thinking_line first = first_depths_after(command).front();
        return first.pv.empty() ? std::string() : first.pv[0];
    };
    const std::string after_move = first_move_after("usermove e2e4");
    EXPECT_TRUE(is_black_reply(after_move)) << after_move;
    const std::string after_undo = first_move_after("undo");
    EXPECT_TRUE(is_start_position_move(after_undo)) << after_undo;
    // Depth 2 sees the mate.
    EXPECT_EQ(first_depths_after("setboard k7/8/1K6/8/8/8/8/7R w - - 0 1").back().score, 100001);
    const std::string after_new = first_move_after("new");
    EXPECT_TRUE(is_start_position_move(after_new)) << after_new;
    end_analysis(engine);
}

// "." draws the status line, "ping" its pong and "hint" the best move so far, at
// once, and the analysis goes on.
TEST(Xboard2Analysis, StatusPingAndHintAreAnsweredAsItRuns) {
    engine_session engine;
    start_analysis(engine, {"new", "force"});
    ASSERT_TRUE(engine.read_until_prefix("  4 ", ENGINE_TIMEOUT));
    static const std::regex status(R"(stat01: (\d+) (\d+) (\d+) (\d+) 20( [a-h][1-8][a-h][1-8])?)");
    for (int i = 0; i < 3; ++i) {
        const double sent = seconds_now();
        engine.send(".");
        const auto line = engine.read_until_prefix("stat01: ", ENGINE_TIMEOUT);
        ASSERT_TRUE(line);
        EXPECT_LT(seconds_now() - sent, 0.050);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(*line, match, status)) << *line;
        EXPECT_LE(std::stoi(match[4]), 20);
        EXPECT_GE(std::stoi(match[3]), 4);
    }
    for (int i = 0; i < 3; ++i) {
        const double sent = seconds_now();
        const std::string ping = "ping " + std::to_string(100 + i);
        engine.send(ping);
        ASSERT_TRUE(engine.read_until([&](const std::string& line) { return line == "pong " + std::to_string(100 + i); },
                                      ENGINE_TIMEOUT));
        EXPECT_LT(seconds_now() - sent, 0.050);
    }
    engine.send("hint");
    const auto hint = engine.read_until_prefix("Hint: ", ENGINE_TIMEOUT);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(is_start_position_move(hint->substr(6))) << *hint;
    // The analysis was not restarted: no second depth 1.
    int first_depths = 0;
    for (const auto& line : engine.lines()) {
        thinking_line parsed;
        if (read_thinking_line(line, parsed) && parsed.depth == 1) ++first_depths;
    }
    EXPECT_EQ(first_depths, 1);
    end_analysis(engine);
}

// A mating move made in analysis draws no result line: the GUI judges the game it
// shows. A position with a mate found ends its deepening and then waits quietly.
TEST(Xboard2Analysis, AMateIsShownButNeverClaimed) {
    engine_session engine;
    start_analysis(engine, {"new", "force", "setboard k7/8/1K6/8/8/8/8/7R w - - 0 1"});
    ASSERT_TRUE(read_until_mate_in_one(engine, ENGINE_TIMEOUT));
    EXPECT_EQ(lines_for(engine, 0.3), std::vector<std::string>{});
    const std::vector<std::string> answers = exchange(engine, {"usermove h1h8", "."});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(starts_with(answers[0], "stat01: ")) << answers[0];
    end_analysis(engine);
}

// A position with nothing to analyse, mated or refused, has no hint and a status line
// without figures: nothing of the position analysed before it (whose best move, here
// the mate, is no move at all once it is made).
TEST(Xboard2Analysis, APositionWithNothingToAnalyseKeepsNothingOfTheLast) {
    engine_session engine;
    start_analysis(engine, {"new", "force", "setboard k7/8/1K6/8/8/8/8/7R w - - 0 1"});
    ASSERT_TRUE(read_until_mate_in_one(engine, ENGINE_TIMEOUT));
    EXPECT_EQ(exchange(engine, {"usermove h1h8", "hint", "."}), std::vector<std::string>{"stat01: 0 0 0 0 0"});

    // A refused position keeps the one before it, and the engine takes no move there.
    engine.send("setboard k7/8/1K6/8/8/8/8/7R w - - 0 1");
    ASSERT_TRUE(read_until_mate_in_one(engine, ENGINE_TIMEOUT));
    EXPECT_EQ(exchange(engine, {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "hint", "."}),
              (std::vector<std::string>{"tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1",
                                        "stat01: 0 0 0 0 0"}));
    end_analysis(engine);
}

// An "edit" block gives analysis a new position at its closing ".", which analysis
// used to take for a status request, leaving the block open to swallow every command
// after it.
TEST(Xboard2Analysis, AnEditBlockGivesItANewPosition) {
    engine_session engine;
    start_analysis(engine, {"new", "force"});
    ASSERT_TRUE(engine.read_until_prefix("  3 ", ENGINE_TIMEOUT));
    for (const std::string line : {"edit", "#", "Kb6", "Rh1", "c", "Ka8", "."}) engine.send(line);
    EXPECT_TRUE(read_until_mate_in_one(engine, 10.0)) << "no analysis of the position set up";
    end_analysis(engine);
}

// In either style the status line moves on as the analysis runs: the time and the
// nodes grow, and the root move being searched is named, the moves left to search at
// its depth counted down from the total (the move named among the ones searched).
TEST(Xboard2Analysis, TheStatusLineNamesTheMoveSearchedInEitherStyle) {
    for (const char* style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine;
        start_analysis(engine, {std::string("option Style=") + style, "new", "force"});
        ASSERT_TRUE(engine.read_until_prefix("  4 ", ENGINE_TIMEOUT));
        static const std::regex status(R"(stat01: (\d+) (\d+) (\d+) (\d+) 20( ([a-h][1-8][a-h][1-8]))?)");
        long last_time = -1;
        unsigned long long last_nodes = 0;
        int named = 0;
        for (int i = 0; i < 8; ++i) {
            engine.send(".");
            const auto line = engine.read_until_prefix("stat01: ", ENGINE_TIMEOUT);
            ASSERT_TRUE(line);
            std::smatch match;
            ASSERT_TRUE(std::regex_match(*line, match, status)) << *line;
            EXPECT_GT(std::stol(match[1]), last_time) << *line;
            EXPECT_GT(std::stoull(match[2]), last_nodes) << *line;
            last_time = std::stol(match[1]);
            last_nodes = std::stoull(match[2]);
            if (match[5].matched) {
                ++named;
                EXPECT_TRUE(is_start_position_move(match[6])) << *line;
                EXPECT_LT(std::stoi(match[4]), 20) << *line;
            }
            lines_for(engine, 0.2);
        }
        EXPECT_GE(named, 6);
        end_analysis(engine);
    }
}

// Protocol 2's thinking lines give the selective depth and the speed after the nodes,
// and a tab before the moves, as xboard reads them (its engine window shows the line
// whole and the speed), in both styles; version 1's stay as they were.
TEST(Xboard2Analysis, TheThinkingLinesGiveTheSelectiveDepthAndTheSpeed) {
    static const std::regex extended(R"( *\d+ +-?\d+ +\d+ +\d+ \d+ \d+\t[a-h][1-8][a-h][1-8].*)");
    for (const char* style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine;
        start_protocol2(engine);
        const auto lines = exchange(engine, {std::string("option Style=") + style, "post", "new", "sd 7", "go"});
        int shown = 0;
        for (const auto& line : lines) {
            thinking_line parsed;
            if (!read_thinking_line(line, parsed)) continue;
            ++shown;
            EXPECT_TRUE(std::regex_match(line, extended)) << line;
            EXPECT_GE(parsed.selective_depth, 1) << line;
            EXPECT_LE(parsed.selective_depth, 128) << line;
            if (parsed.centiseconds >= 5) {
                const long long speed = parsed.nodes * 100 / parsed.centiseconds;
                EXPECT_GE(parsed.speed, speed * 8 / 10) << line;
                EXPECT_LE(parsed.speed, speed * 12 / 10 + 1000) << line;
            }
            EXPECT_FALSE(parsed.pv.empty()) << line;
        }
        EXPECT_EQ(shown, 7);
        quit_protocol2(engine);
    }
}
