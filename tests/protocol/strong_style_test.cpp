// The Strong style through the real binary: each style's benchmark signature, the
// game's moves reaching its search in both protocols, so that a repetition of the
// game is known for the draw it is, a mate seen by the capture search, and the
// fifty-move rule at the end of the line.
#include <sstream>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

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

// Far behind, Black can only take a draw: once the game has been through the
// shuffle twice, its king's step back to g8 gives a position of the game for the
// third time. After one shuffle White could still step out of the repetition.
constexpr char BEHIND_FEN[] = "7k/8/8/8/8/8/8/KR1Q4 b - - 0 1";
const std::vector<std::string> SHUFFLE = {"h8g8", "b1c1", "g8h8", "c1b1"};

// The game's moves: the shuffle `times` times over.
std::vector<std::string> shuffled(int times) {
    std::vector<std::string> moves;
    for (int i = 0; i < times; ++i) moves.insert(moves.end(), SHUFFLE.begin(), SHUFFLE.end());
    return moves;
}

// The longest line the Strong search has room for.
constexpr long long STRONG_LINE_PLIES = 128;

}  // namespace

TEST(StrongStyle, EachStyleHasItsBenchSignature) {
    EXPECT_EQ(bench_signature({}), "1783772");
    EXPECT_EQ(bench_signature({"--style", "classic"}), "1783772");
    EXPECT_EQ(bench_signature({"--style", "strong"}), "15017");
}

TEST(StrongStyle, TheUciGamesMovesMakeARepetitionADraw) {
    engine_session engine({"--style", "strong"});
    engine.send("uci");
    ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    for (const int shuffles : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(shuffles) + " shuffles in the game");
        std::string moves;
        for (const auto& move : shuffled(shuffles)) moves += " " + move;
        engine.send(std::string("position fen ") + BEHIND_FEN + (shuffles > 0 ? " moves" + moves : ""));
        engine.send("go depth 5");
        std::string last_info;
        const auto best = engine.read_until(
            [&](const std::string& line) {
                if (starts_with(line, "info depth") && line.find(" currmove ") == std::string::npos) last_info = line;
                return starts_with(line, "bestmove");
            },
            ENGINE_TIMEOUT);
        ASSERT_TRUE(best);
        if (shuffles == 2) {
            EXPECT_EQ(bestmove_of(*best), "h8g8") << *best;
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
    for (const auto& move : shuffled(2)) script += move + "\n";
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

// At the first depth, the knight's move is searched alone and Black's replies are
// left to the capture search: Rxd1 takes the rook with check, and the king, boxed in
// by its own pawns, has no evasion. The capture search sees the mate instead of
// standing pat on a rook for a knight.
TEST(StrongStyle, TheCaptureSearchSeesAMateByACaptureWithCheck) {
    const auto lines = uci_exchange({"position fen 3r2k1/5ppp/8/8/8/N7/5PPP/3R2K1 w - - 0 1",
                                     "go depth 1 searchmoves a3b5"},
                                    ENGINE_TIMEOUT, {"--style", "strong"});
    const auto infos = lines_starting(lines, "info depth 1 ");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find(" score mate -1 "), std::string::npos) << infos[0];
    EXPECT_NE(infos[0].find(" pv a3b5 d8d1"), std::string::npos) << infos[0];
    EXPECT_EQ(best_moves(lines), std::vector<std::string>{"a3b5"});
}

// Lines that run long with the fifty-move count at 100 and the side to move in
// check: the draw test must not generate moves where the line has no room for them
// (the unit tests reach the line's last ply itself). Blocked pawns let the search go
// deep at once; the rook ending gets deep through checks.
TEST(StrongStyle, TheFiftyMoveTestAtTheEndOfTheLine) {
    struct fifty_case {
        const char* fen;
        const char* go;
    };
    const fifty_case cases[] = {
        {"4k3/8/3B4/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/4K3 w - - 69 100", "go movetime 1500"},
        {"8/K7/8/4kr2/7R/8/8/8 w - - 69 100", "go movetime 1500"},
    };
    for (const auto& fifty : cases) {
        SCOPED_TRACE(fifty.fen);
        engine_session engine({"--style", "strong"});
        engine.send("uci");
        ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
        engine.send(std::string("position fen ") + fifty.fen);
        engine.send(fifty.go);
        std::string last_info;
        const auto best = engine.read_until(
            [&](const std::string& line) {
                // The depths' lines, not the ones naming the root move under search.
                if (starts_with(line, "info depth") && line.find(" currmove ") == std::string::npos) last_info = line;
                return starts_with(line, "bestmove");
            },
            60);
        ASSERT_TRUE(best) << last_info;
        EXPECT_NE(last_info.find(" pv "), std::string::npos) << last_info;
        EXPECT_LE(info_value(last_info, "seldepth"), STRONG_LINE_PLIES) << last_info;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    }
}

namespace {

// King and pawn against king, searched to depth 40: the principal variation walks the
// kings and the pawn for forty-odd plies, past the 32 moves of the Classic style's
// lines, and each protocol reports it whole.
constexpr char LONG_LINE_FEN[] = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
constexpr int LONG_LINE_DEPTH = 40;

// The moves after " pv " of a UCI info line.
std::vector<std::string> uci_line_moves(const std::string& info) {
    const std::size_t at = info.find(" pv ");
    if (at == std::string::npos) return {};
    std::vector<std::string> moves;
    std::istringstream words(info.substr(at + 4));
    for (std::string word; words >> word;) moves.push_back(word);
    return moves;
}

std::vector<std::string> uci_long_line() {
    engine_session engine({"--style", "strong"});
    engine.send("uci");
    EXPECT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    engine.send(std::string("position fen ") + LONG_LINE_FEN);
    engine.send("go depth " + std::to_string(LONG_LINE_DEPTH));
    std::string last_info;
    const auto best = engine.read_until(
        [&](const std::string& line) {
            if (starts_with(line, "info depth") && line.find(" currmove ") == std::string::npos) last_info = line;
            return starts_with(line, "bestmove");
        },
        ENGINE_TIMEOUT * 4);
    EXPECT_TRUE(best) << last_info;
    EXPECT_EQ(info_value(last_info, "depth"), LONG_LINE_DEPTH) << last_info;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    return uci_line_moves(last_info);
}

std::vector<std::string> protocol2_long_line() {
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    exchange(engine, {"new", "force", std::string("setboard ") + LONG_LINE_FEN,
                      "sd " + std::to_string(LONG_LINE_DEPTH), "st 1000", "post"});
    engine.send("go");
    const auto moved = engine.read_until([](const std::string& line) { return starts_with(line, "move "); },
                                         ENGINE_TIMEOUT * 4);
    EXPECT_TRUE(moved);
    const std::vector<thinking_line> thinking = thinking_lines(engine.lines());
    quit_protocol2(engine);
    if (thinking.empty()) return {};
    EXPECT_EQ(thinking.back().depth, LONG_LINE_DEPTH);
    return thinking.back().pv;
}

}  // namespace

TEST(SlowStrongStyle, ALineLongerThanThirtyTwoMovesIsReportedWholeInBothProtocols) {
    const std::vector<std::string> uci = uci_long_line();
    EXPECT_GT(uci.size(), 32u);
    const std::vector<std::string> protocol2 = protocol2_long_line();
    EXPECT_GT(protocol2.size(), 32u);
    // The same search from a fresh process, reported by each protocol as it is.
    EXPECT_EQ(uci, protocol2);
}
