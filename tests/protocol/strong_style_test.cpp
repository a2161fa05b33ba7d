// The Strong style through the real binary: each style's benchmark signature, and
// the game's moves reaching its search in both protocols, so that a repetition of
// the game is known for the draw it is.
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "protocol/uci_support.h"

namespace {

// The node count "bench 8" reports on standard error: the search's signature.
std::string bench_signature(const std::vector<std::string>& style_arguments) {
    std::vector<std::string> arguments = style_arguments;
    arguments.insert(arguments.end(), {"bench", "8"});
    const engine_run run = run_engine(arguments, "", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    std::smatch match;
    static const std::regex nodes_line(R"(nodes (\d+)\n)");
    if (!std::regex_search(run.err, match, nodes_line)) return "no node count in: " + run.err;
    return match[1];
}

// Far behind, Black can only take a draw: its king's step back to g8 gives a
// position of the game again.
constexpr char BEHIND_FEN[] = "7k/8/8/8/8/8/8/KR1Q4 b - - 0 1";
const std::vector<std::string> SHUFFLE = {"h8g8", "b1c1", "g8h8", "c1b1"};

}  // namespace

TEST(StrongStyle, EachStyleHasItsBenchSignature) {
    EXPECT_EQ(bench_signature({}), "1783772");
    EXPECT_EQ(bench_signature({"--style", "classic"}), "1783772");
    EXPECT_EQ(bench_signature({"--style", "strong"}), "23410");
}

TEST(StrongStyle, TheUciGamesMovesMakeARepetitionADraw) {
    std::string moves;
    for (const auto& move : SHUFFLE) moves += " " + move;
    engine_session engine({"--style", "strong"});
    engine.send("uci");
    ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    for (const bool with_history : {false, true}) {
        SCOPED_TRACE(with_history ? "with the game's moves" : "from the position alone");
        engine.send(std::string("position fen ") + BEHIND_FEN + (with_history ? " moves" + moves : ""));
        engine.send("go depth 5");
        std::string last_info;
        const auto best = engine.read_until(
            [&](const std::string& line) {
                if (starts_with(line, "info depth")) last_info = line;
                return starts_with(line, "bestmove");
            },
            ENGINE_TIMEOUT);
        ASSERT_TRUE(best);
        if (with_history) {
            EXPECT_EQ(*best, "bestmove h8g8");
            EXPECT_NE(last_info.find(" score cp 0 "), std::string::npos) << last_info;
        } else {
            EXPECT_LT(info_value(last_info, "cp"), -500) << last_info;
        }
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

TEST(StrongStyle, TheXboardGamesMovesMakeARepetitionADraw) {
    std::string script = std::string("force\nsetboard ") + BEHIND_FEN + "\n";
    for (const auto& move : SHUFFLE) script += move + "\n";
    script += "sd 5\ngo\nquit\n";
    const engine_run run = run_engine({"--style", "strong"}, script, ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(announced_moves(run.out), std::vector<std::string>{"h8g8"}) << run.out;
    std::string last_search_line;
    for (const auto& line : split_lines(run.out))
        if (is_search_line(line)) last_search_line = line;
    int depth = 0, score = 1;
    ASSERT_EQ(std::sscanf(last_search_line.c_str(), "%d %d", &depth, &score), 2) << run.out;
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(score, 0) << last_search_line;
}
