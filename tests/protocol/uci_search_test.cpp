// UCI "go": the limits it honours, the scores and lines it reports, and a legal
// bestmove whatever it is given.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "protocol/uci_support.h"

namespace {

// Twenty-eight queens: the capture search of a single depth runs far beyond any
// small budget.
const std::string CROWDED = "QQQqQq1R/p2Q4/2KQq1QQ/qQ2Q3/4Qq1q/Q1N1Q1qk/4pqqq/2qbq3 w - - 0 1";

}  // namespace

// The UCI search is the xboard loop's search: to the same depth from the same
// position it visits the same nodes and finds the same line.
TEST(SlowUciSearch, DepthNineSearchesWhatTheXboardLoopSearches) {
    const engine_run xboard = run_engine({}, "force\nsd 9\ngo\nquit\n", ENGINE_TIMEOUT);
    std::string xboard_depth_nine;
    for (const auto& line : split_lines(xboard.out))
        if (starts_with(line, "  9 ")) xboard_depth_nine = line;
    ASSERT_FALSE(xboard_depth_nine.empty()) << xboard.out;
    unsigned long long xboard_nodes = 0;
    int depth = 0, score = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(xboard_depth_nine.c_str(), "%d %d %d %llu", &depth, &score, &seconds, &xboard_nodes), 4);

    const auto lines = uci_exchange({"position startpos", "go depth 9"});
    const auto infos = depth_reports(lines);
    ASSERT_EQ(infos.size(), 9u);
    EXPECT_EQ(info_value(infos.back(), "depth"), 9);
    EXPECT_EQ(static_cast<unsigned long long>(info_value(infos.back(), "nodes")), xboard_nodes);
    const std::string xboard_line = xboard_depth_nine.substr(xboard_depth_nine.find_first_of("abcdefgh"));
    EXPECT_EQ(infos.back().substr(infos.back().find(" pv ") + 4) + " ", xboard_line);
    EXPECT_NE(infos.back().find(" score cp " + std::to_string(score) + " "), std::string::npos) << infos.back();
}

// A depth limit is searched to exactly that depth; a node limit stops the search at
// exactly that many nodes, whatever depth it has reached.
TEST(UciSearch, DepthAndNodeLimitsAreHonouredExactly) {
    const auto by_depth = uci_exchange({"position startpos", "go depth 3"});
    const auto depths = depth_reports(by_depth);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_EQ(info_value(depths.back(), "depth"), 3);
    EXPECT_EQ(lines_starting(by_depth, "info nodes").size(), 0u) << "a search that ends by itself adds no total";

    for (const long long limit : {1LL, 5000LL, 100000LL}) {
        SCOPED_TRACE(limit);
        const auto lines = uci_exchange({"position startpos", "go nodes " + std::to_string(limit)});
        const auto totals = lines_starting(lines, "info nodes");
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(info_value(totals[0], "nodes"), limit);
        for (const auto& line : depth_reports(lines)) EXPECT_LT(info_value(line, "nodes"), limit);
        const auto moves = best_moves(lines);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_TRUE(is_start_position_move(moves[0])) << moves[0];
    }
}

// A mate the search finds is given in moves: positive for the side to move's own
// mate, negative when it is being mated.
TEST(UciSearch, MatesAreReportedInMoves) {
    struct mate_case {
        std::string fen;
        std::string score;
        std::string best_move;
    };
    const std::vector<mate_case> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "mate 1", "a1a8"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "mate 1", "a8a1"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "mate -1", "a8b8"},
        {"8/k7/8/1K6/8/8/8/7R w - - 0 1", "mate 3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto lines = uci_exchange({"position fen " + c.fen, "go depth 12"});
        const auto infos = depth_reports(lines);
        ASSERT_FALSE(infos.empty());
        EXPECT_NE(infos.back().find(" score " + c.score + " "), std::string::npos) << infos.back();
        if (!c.best_move.empty()) {
            EXPECT_EQ(best_moves(lines), std::vector<std::string>{c.best_move});
        }
    }
}

// Mated or stalemated, there is no move: "bestmove 0000" at once, also for a search
// without limits.
TEST(UciSearch, WithoutALegalMoveTheAnswerIsTheNullMove) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "info depth 0 score mate 0 hashfull 0"},
        {"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", "info depth 0 score cp 0 hashfull 0"},
    };
    for (const auto& [fen, info] : cases) {
        SCOPED_TRACE(fen);
        for (const char* go : {"go depth 5", "go", "go movetime 10", "go wtime 0 btime 0"}) {
            const auto lines = uci_exchange({"position fen " + fen, go});
            EXPECT_EQ(lines_starting(lines, "info"), std::vector<std::string>{info});
            EXPECT_EQ(best_moves(lines), std::vector<std::string>{"0000"});
        }
    }
}

// Whatever the values (not numbers, negative, huge, repeated) and whatever unknown
// words come with them, each go gets exactly one bestmove, and it is legal. A value
// that is missing or no number counts as not given: such a search without limits
// runs until "stop".
TEST(UciSearch, BadValuesStillGiveOneLegalBestmove) {
    struct go_case {
        std::string go;
        bool has_limit;
    };
    const std::vector<go_case> cases = {
        {"go depth 2 depth 3", true},
        {"go depth -1", true},
        {"go depth 0", true},
        {"go movetime -5", true},
        {"go movetime 0", true},
        {"go movetime 1", true},
        {"go nodes 0", true},
        {"go nodes 1", true},
        {"go nodes -7", true},
        {"go nodes 99999999999999999999 depth 2", true},
        {"go wtime 1 btime 1", true},
        {"go wtime 0 btime 0 winc 0 binc 0", true},
        {"go wtime -1000 btime -1000", true},
        {"go wtime 99999999999999999999 btime 1 depth 3", true},
        {"go wtime 100 btime 100 movestogo 0", true},
        {"go wtime 100 btime 100 movestogo -3", true},
        {"go wtime 300 btime 300 movestogo 99999999999", true},
        {"go winc 100 binc 100 depth 2", true},
        {"go btime 1 depth 2", true},
        {"go searchmoves e2e4 d2d4 depth 2", true},
        {"go ponder depth 2", false},
        {"go mate 3 depth 2", true},
        {"go depth 2 bogus 17 wtime", true},
        {"go", false},
        {"go depth", false},
        {"go depth x", false},
        {"go depth 99999999999999999999999", false},
        {"go movetime", false},
        {"go wtime abc btime abc", false},
        {"go nodes 1e6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        engine_session engine;
        engine.send("uci");
        engine.send("position startpos");
        engine.send(c.go);
        if (!c.has_limit) {
            EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.3)) << "a search without limits runs on";
            engine.send("stop");
        }
        EXPECT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        const auto moves = best_moves(engine.lines());
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_TRUE(is_start_position_move(moves[0])) << moves[0];
        EXPECT_TRUE(lines_starting(engine.lines(), "info string").empty());
    }
}

// However small the budget, even where the capture search of the first depth far
// outlasts it, the engine answers at once with a legal move.
TEST(UciSearch, AnyBudgetGivesALegalMove) {
    REQUIRE_STOCKFISH(stockfish);
    const auto legal = stockfish_divides(stockfish, {"position fen " + CROWDED}, 1);
    ASSERT_EQ(legal.size(), 1u);
    for (const char* go : {"go movetime 1", "go nodes 1", "go wtime 1 btime 1", "go wtime 100 btime 100 winc 0",
                           "go depth 0", "go nodes 3000"}) {
        SCOPED_TRACE(go);
        const double started = seconds_now();
        const auto lines = uci_exchange({"position fen " + CROWDED, go});
        EXPECT_LT(seconds_now() - started, 10.0);
        const auto moves = best_moves(lines);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(legal[0].count(moves[0]), 1u) << moves[0];
    }
    // Told to stop at once, too.
    engine_session engine;
    engine.send("uci");
    engine.send("position fen " + CROWDED);
    engine.send("go infinite");
    engine.send("stop");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    ASSERT_TRUE(answer);
    EXPECT_EQ(legal[0].count(bestmove_of(*answer)), 1u) << *answer;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// However a search is cut off, the last line with a pv begins with the move played
// (with several lines, the last first line): a depth cut off after it found a better
// move than the last depth's reports that move's line, its score a lower bound. In
// both styles.
TEST(SlowUciSearch, TheLastLineBeginsWithTheMovePlayed) {
    const std::vector<std::string> positions = {
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1",
        "position startpos moves e2e4 d7d5",
    };
    struct cut_case {
        std::string style;
        std::string lines;
    };
    const std::vector<cut_case> cases = {{"classic", "1"}, {"classic", "3"}, {"strong", "1"}, {"strong", "3"}};
    int changed_mind = 0;
    for (const auto& c : cases) {
        for (const auto& position : positions) {
            std::vector<std::string> commands = {"setoption name MultiPV value " + c.lines};
            for (const long long limit : {3000LL, 20000LL, 60000LL, 150000LL, 400000LL})
                commands.insert(commands.end(), {"setoption name Clear Hash", position, "go nodes " + std::to_string(limit)});
            const auto output = uci_exchange(commands, ENGINE_TIMEOUT, {"--style", c.style});
            // Each search's lines end at its bestmove.
            std::string last_line;
            int searches = 0;
            for (const auto& line : output) {
                if (starts_with(line, "info depth") && line.find(" pv ") != std::string::npos &&
                    info_value(line, "multipv") <= 1)
                    last_line = line;
                if (!starts_with(line, "bestmove")) continue;
                SCOPED_TRACE(position + ", " + c.style + ", MultiPV " + c.lines + ", search " + std::to_string(++searches));
                ASSERT_FALSE(last_line.empty());
                EXPECT_EQ(last_line.substr(last_line.find(" pv ") + 4, bestmove_of(line).size()), bestmove_of(line))
                    << last_line;
                if (last_line.find(" lowerbound ") != std::string::npos) ++changed_mind;
                last_line.clear();
            }
            EXPECT_EQ(searches, 5);
        }
    }
    EXPECT_GT(changed_mind, 0) << "some cut-off depth found a better move";
}

// A search cut off before any root move was searched has no line to report: after an
// earlier search, "go nodes 1" adds no lowerbound line of that search's length and
// score, only its counts.
TEST(UciSearch, ASearchCutOffAtOnceReportsNoLine) {
    for (const std::string style : {"classic", "strong"}) {
        SCOPED_TRACE(style);
        const auto lines = uci_exchange({"position startpos", "go depth 4", "position startpos moves e2e4", "go nodes 1"},
                                        ENGINE_TIMEOUT, {"--style", style});
        const auto second = std::find(lines.begin(), lines.end(), lines_starting(lines, "bestmove")[0]);
        ASSERT_NE(second, lines.end());
        for (auto line = second + 1; line != lines.end(); ++line) {
            EXPECT_FALSE(starts_with(*line, "info depth")) << *line;
        }
        EXPECT_EQ(lines_starting(lines, "bestmove").size(), 2u);
    }
}

// Once a search has run a second, GUIs are told the root move it is in, as they show
// it: "info depth D currmove M currmovenumber N", D the depth under way (one past the
// last reported), M a legal root move and N its number among the ones searched. The
// search runs two seconds past the first, so that it reaches a second root move even
// when a sanitizer and a busy machine slow it several times over.
TEST(UciSearch, ALongSearchNamesTheRootMoveItIsIn) {
    for (const char* style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        const auto lines = uci_exchange({std::string("setoption name Style value ") + style, "position startpos",
                                         "go movetime 3000"});
        int last_depth = 0;
        int named = 0;
        for (const auto& line : lines) {
            if (!starts_with(line, "info depth ")) continue;
            if (line.find(" currmove ") == std::string::npos) {
                if (line.find(" pv ") != std::string::npos) last_depth = static_cast<int>(info_value(line, "depth"));
                continue;
            }
            ++named;
            std::string move;
            int depth = 0, number = 0;
            char text[8] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "info depth %d currmove %5s currmovenumber %d", &depth, text, &number),
                      3)
                << line;
            move = text;
            EXPECT_EQ(depth, last_depth + 1) << line;
            EXPECT_TRUE(is_start_position_move(move)) << line;
            EXPECT_GE(number, 1) << line;
            EXPECT_LE(number, 20) << line;
        }
        EXPECT_GE(named, 2);
    }
}
