// The developers' subcommands: --help, perft, bench, and the refusal of anything
// else.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

const std::string KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The per-move lines of "rookery perft" as a map, and its total.
divide_counts divide_lines(const std::string& out, std::uint64_t& total) {
    divide_counts counts;
    static const std::regex move_line(R"(([a-h][1-8][a-h][1-8][qrbn]?): (\d+))");
    total = 0;
    for (const auto& line : split_lines(out)) {
        std::smatch match;
        if (std::regex_match(line, match, move_line)) counts[match[1]] = std::stoull(match[2]);
        else if (line.rfind("Nodes searched: ", 0) == 0) total = std::stoull(line.substr(16));
    }
    return counts;
}

}  // namespace

TEST(CommandLine, HelpPrintsTheUsageOnStandardOutput) {
    const engine_run run = run_engine({"--help"}, "", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out.rfind("usage: rookery", 0), 0u) << run.out;
    for (const char* subcommand : {"perft DEPTH", "perft-suite", "bench", "--help"})
        EXPECT_NE(run.out.find(subcommand), std::string::npos) << subcommand;
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, UnknownArgumentsPrintTheUsageOnStandardErrorAndExit2) {
    const std::string usage = run_engine({"--help"}, "", ENGINE_TIMEOUT).out;
    const std::vector<std::vector<std::string>> cases = {
        {"bogus"},        {"-h"},           {"--help", "x"}, {"", "bogus"}, {"PERFT", "3"},
        {"perft-suite", "x"}, {"bench", "3", "4"}, {"bench", "0"}, {"bench", "32"}, {"bench", "x"},
        {"bench", " ", "x"}, {"bench", "-3"},  {"bench", "3x"},  {"bench", "99999999999"},
        {"bench", " 3"},  {"", "bench", "\t", "3", "", "4"},
        {"--style"},      {"--style", "bogus"}, {"--style", ""}, {"--style", "strong", "bogus"},
        {"bench", "3", "--style", "strong"}, {"--style", "strong", "--style", "classic"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const engine_run run = run_engine(arguments, "", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, usage);
    }
}

// "--style NAME" chooses the playing style before any command; the classic style is
// the engine without it.
TEST(CommandLine, StyleComesBeforeTheCommand) {
    const engine_run plain = run_engine({"bench", "3"}, "", ENGINE_TIMEOUT);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--style", "classic", "bench", "3"}, {"--style", "Classic", "bench", "3"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const engine_run run = run_engine(arguments, "", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0);
        // The same lines and nodes; only the seconds and the speed may differ.
        const auto search_of = [](const std::string& out) { return out.substr(0, out.find("Iterative")); };
        EXPECT_EQ(search_of(run.out), search_of(plain.out));
        EXPECT_EQ(run.err.substr(0, run.err.find("nps")), plain.err.substr(0, plain.err.find("nps")));
    }
    for (const char* name : {"classic", "strong", "STRONG"}) {
        const engine_run run = run_engine({"--style", name}, "quit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0) << name;
        EXPECT_EQ(run.out, "\n") << name;
    }
}

// An empty or all-blank argument counts as absent, wherever it stands: with nothing
// else the engine plays over xboard, and the subcommands write what they write
// without the blank arguments.
TEST(CommandLine, BlankArgumentsCountAsAbsent) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{""}, {" "}, {"", "\t \r\n", ""}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const engine_run run = run_engine(arguments, "show\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, "\n" + diagram(START_PLACEMENT));
        EXPECT_EQ(run.err, "");
    }

    struct blank_case {
        std::vector<std::string> with_blanks;
        std::vector<std::string> without;
    };
    const std::vector<blank_case> cases = {
        {{"", "perft", " ", "2"}, {"perft", "2"}},
        {{"perft", "1", ""}, {"perft", "1"}},
        {{"perft", "1", "", KIWIPETE, "  "}, {"perft", "1", KIWIPETE}},
        {{"perft", "1", "4k3/8/8/8/8/8/8/4K2R", "", "w", "\t", "K"}, {"perft", "1", "4k3/8/8/8/8/8/8/4K2R w K"}},
        {{"--help", ""}, {"--help"}},
        {{"", "perft"}, {"perft"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.with_blanks));
        const engine_run with_blanks = run_engine(c.with_blanks, "", ENGINE_TIMEOUT);
        const engine_run without = run_engine(c.without, "", ENGINE_TIMEOUT);
        EXPECT_EQ(with_blanks.exit_status, without.exit_status);
        EXPECT_EQ(with_blanks.out, without.out);
        EXPECT_EQ(with_blanks.err, without.err);
    }

    // The benchmark searches the same tree; only its time and speed may differ.
    const engine_run bench = run_engine({"bench", "", "3", " "}, "", ENGINE_TIMEOUT);
    const engine_run plain = run_engine({"bench", "3"}, "", ENGINE_TIMEOUT);
    EXPECT_EQ(bench.exit_status, 0);
    EXPECT_EQ(bench.out.substr(0, bench.out.rfind("Iterative")), plain.out.substr(0, plain.out.rfind("Iterative")));
    EXPECT_EQ(bench.err.substr(0, bench.err.find("nps")), plain.err.substr(0, plain.err.find("nps")));
}

TEST(CommandLine, PerftRefusesBadDepthsAndPositions) {
    const std::vector<std::vector<std::string>> cases = {
        {"perft"},
        {"perft", "0"},
        {"perft", "31"},
        {"perft", "x"},
        {"perft", "-1"},
        {"perft", "+3"},
        {"perft", "3x"},
        {"perft", ""},
        {"perft", "99999999999"},
        {"perft", "1", "garbage"},
        {"perft", "1", "", "garbage"},
        {"perft", "1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},  // no side to move
        {"perft", "1", "8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"},
        {"perft", "1", "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"},  // Black, not to move, in check
        {"perft", "1", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"perft", "1", "4k3/8/8/8/8/N7/NNNNNNNN/NNNNNNNK w - - 0 1"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const engine_run run = run_engine(arguments, "", ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("rookery perft: ", 0), 0u) << run.err;
    }
}

// The start position's moves in the generator's order with their counts at depth 3.
TEST(CommandLine, PerftThreeFromTheStartPosition) {
    const engine_run run = run_engine({"perft", "3"}, "", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out,
              "a2a3: 380\na2a4: 420\nb2b3: 420\nb2b4: 421\nc2c3: 420\nc2c4: 441\nd2d3: 539\nd2d4: 560\n"
              "e2e3: 599\ne2e4: 600\nf2f3: 380\nf2f4: 401\ng2g3: 420\ng2g4: 421\nh2h3: 380\nh2h4: 420\n"
              "b1a3: 400\nb1c3: 440\ng1f3: 440\ng1h3: 400\n\nNodes searched: 8902\n");
}

// The position may come as one argument or as its words.
TEST(CommandLine, PerftTakesThePositionAsOneArgumentOrAsWords) {
    std::vector<std::string> as_words = {"perft", "1"};
    for (const auto& word : words_of(KIWIPETE)) as_words.push_back(word);
    const engine_run split = run_engine(as_words, "", ENGINE_TIMEOUT);
    const engine_run whole = run_engine({"perft", "1", KIWIPETE}, "", ENGINE_TIMEOUT);
    EXPECT_EQ(split.exit_status, 0);
    EXPECT_EQ(whole.exit_status, 0);
    EXPECT_EQ(split.out, whole.out);
    std::uint64_t total = 0;
    const divide_counts counts = divide_lines(whole.out, total);
    EXPECT_EQ(counts.size(), 48u);
    EXPECT_EQ(total, 48u);
    EXPECT_EQ(counts.count("e1g1"), 1u);
    EXPECT_EQ(counts.count("e1c1"), 1u);

    // Only the placement and the side are needed: Black to move without castling
    // rights has the 43 moves of Black's but the two castles.
    const engine_run black = run_engine({"perft", "1", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "b"},
                                        "", ENGINE_TIMEOUT);
    EXPECT_EQ(black.exit_status, 0);
    EXPECT_EQ(split_lines(black.out).back(), "Nodes searched: 41");
}

// The whole of the well-known "Kiwipete" position to depth 5: every rule of the move
// machinery at work, compared with its published count.
TEST(SlowCommandLine, KiwipetePerftFive) {
    const engine_run run = run_engine({"perft", "5", KIWIPETE}, "", 600.0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(split_lines(run.out).back(), "Nodes searched: 193690690");
}

// Each root move's count at depth 4 against stockfish's, in positions where a
// generator most easily goes wrong.
struct tricky_position {
    const char* name;
    const char* fen;
};

// Shown in the test list as its FEN.
void PrintTo(const tricky_position& position, std::ostream* out) { *out << position.fen; }

class PerftAgainstStockfish : public testing::TestWithParam<tricky_position> {};

TEST_P(PerftAgainstStockfish, DepthFourPerMove) {
    REQUIRE_STOCKFISH(stockfish);
    const std::string fen = GetParam().fen;
    const engine_run run = run_engine({"perft", "4", fen}, "", 300.0);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::uint64_t total = 0;
    const divide_counts ours = divide_lines(run.out, total);
    const auto theirs = stockfish_divides(stockfish, {"position fen " + fen}, 4);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(ours, theirs[0]);
    std::uint64_t their_total = 0;
    for (const auto& [move, count] : theirs[0]) their_total += count;
    EXPECT_EQ(total, their_total);
}

INSTANTIATE_TEST_SUITE_P(
    TrickyPositions, PerftAgainstStockfish,
    testing::Values(
        // En passant that would uncover the king along the rank, for either colour.
        tricky_position{"EnPassantPinnedWhite", "8/8/8/K1pP3r/8/8/8/4k3 w - c6 0 1"},
        tricky_position{"EnPassantPinnedBlack", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1"},
        // En passant taking the pawn that gives check.
        tricky_position{"EnPassantOutOfCheck", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1"},
        tricky_position{"PassedPawnsAndRooks", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
        // Promotions, with and without capture, for both colours.
        tricky_position{"PromotionsBlack", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"},
        tricky_position{"PromotionsAndCastling", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"},
        tricky_position{"PromotionOnACapture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
        // Castling through an attacked square, for White and for Black.
        tricky_position{"CastlingThroughCheckWhite", "r3k2r/p6p/8/8/2b5/8/P6P/R3K2R w KQkq - 0 1"},
        tricky_position{"CastlingThroughCheckBlack", "r3k2r/p6p/8/2B5/8/8/P6P/R3K2R b KQkq - 0 1"},
        // An attacked b8 does not stop the long castle.
        tricky_position{"CastlingPastAnAttackedB8", "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1"}),
    [](const testing::TestParamInfo<tricky_position>& info) { return std::string(info.param.name); });

// The benchmark: the board, three lines per depth, the closing line; the node count
// on standard error.
TEST(CommandLine, BenchPrintsEachDepthAndTheSameSearchTwice) {
    const engine_run first = run_engine({"bench", "3"}, "", ENGINE_TIMEOUT);
    const engine_run second = run_engine({"bench", "3"}, "", ENGINE_TIMEOUT);
    ASSERT_EQ(first.exit_status, 0);
    ASSERT_EQ(second.exit_status, 0);

    const auto lines = split_lines(first.out);
    ASSERT_EQ(lines.size(), 1u + 9u + 3u * 3u + 1u) << first.out;
    EXPECT_EQ(lines[0], "board status = 0");
    std::string board;
    for (int i = 1; i <= 9; ++i) board += lines[i] + "\n";
    EXPECT_EQ(board, diagram("2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1"));
    static const std::regex depth_line(R"(depth=(\d+) x=-?\d+)");
    static const std::regex pv_line(R"(([a-h][1-8][a-h][1-8][qrbn]? )+)");
    for (int depth = 1; depth <= 3; ++depth) {
        const std::size_t at = 10 + 3 * static_cast<std::size_t>(depth - 1);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[at], match, depth_line)) << lines[at];
        EXPECT_EQ(match[1], std::to_string(depth));
        EXPECT_TRUE(std::regex_match(lines[at + 1], pv_line)) << lines[at + 1];
        EXPECT_EQ(lines[at + 2], "*****");
    }
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(Iterative deepening completed in \d+ seconds\.)")))
        << lines.back();

    // The same search both times: only the seconds may differ.
    const auto without_time = [](const std::string& out) { return out.substr(0, out.rfind("Iterative")); };
    EXPECT_EQ(without_time(first.out), without_time(second.out));

    static const std::regex err_lines(R"(nodes (\d+)\nnps \d+\n)");
    std::smatch first_err, second_err;
    ASSERT_TRUE(std::regex_match(first.err, first_err, err_lines)) << first.err;
    ASSERT_TRUE(std::regex_match(second.err, second_err, err_lines)) << second.err;
    EXPECT_EQ(first_err[1], second_err[1]);
    EXPECT_GT(std::stoull(first_err[1]), 0u);
}
