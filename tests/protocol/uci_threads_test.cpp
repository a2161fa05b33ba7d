// The Strong style's threads through the real binary, as a GUI or an analysis tool
// uses them: searches with four and eight threads under every kind of limit, stop
// sent at any moment, Threads and Hash changed between searches, quit while the
// threads search. Every search answers with one legal bestmove.
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/uci_support.h"

namespace {

// A middlegame with many captures, an endgame and the start.
const std::vector<std::string> POSITIONS = {
    "position startpos",
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "position fen 2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1",
};

// The legal moves of the position set last, as "go perft 1" divides them.
std::set<std::string> legal_moves(engine_session& engine) {
    engine.send("go perft 1");
    std::set<std::string> moves;
    engine.read_until(
        [&](const std::string& line) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos && colon >= 4 && colon <= 5) moves.insert(line.substr(0, colon));
            return starts_with(line, "Nodes searched");
        },
        ENGINE_TIMEOUT);
    return moves;
}

engine_session& strong_session(engine_session& engine, int threads) {
    begin_uci_session(engine, {"setoption name Style value Strong",
                               "setoption name Threads value " + std::to_string(threads)});
    return engine;
}

// Reads to the search's bestmove, keeping its last info line with a depth.
std::string read_bestmove(engine_session& engine, std::string& last_info, double timeout = ENGINE_TIMEOUT) {
    const auto best = engine.read_until(
        [&](const std::string& line) {
            if (starts_with(line, "info depth") && line.find(" currmove ") == std::string::npos) last_info = line;
            return starts_with(line, "bestmove");
        },
        timeout);
    return best ? bestmove_of(*best) : "";
}

}  // namespace

TEST(UciThreads, FourAndEightThreadsSearchEveryKindOfLimit) {
    for (const int threads : {4, 8}) {
        SCOPED_TRACE(threads);
        engine_session engine;
        strong_session(engine, threads);
        for (const auto& position : POSITIONS) {
            SCOPED_TRACE(position);
            engine.send(position);
            const std::set<std::string> legal = legal_moves(engine);
            ASSERT_FALSE(legal.empty());
            for (const std::string go : {"go depth 7", "go movetime 300", "go nodes 30000", "go wtime 2000 btime 2000"}) {
                SCOPED_TRACE(go);
                engine.send(position);
                engine.send(go);
                std::string last_info;
                const std::string move = read_bestmove(engine, last_info);
                EXPECT_EQ(legal.count(move), 1u) << move;
                if (go == "go depth 7") {
                    EXPECT_EQ(info_value(last_info, "depth"), 7) << last_info;
                }
            }
        }
        // Several lines with several threads: each a different legal first move.
        engine.send("setoption name MultiPV value 3");
        engine.send(POSITIONS[1]);
        engine.send("go depth 6");
        std::vector<std::string> infos;
        const auto best = engine.read_until(
            [&](const std::string& line) {
                if (starts_with(line, "info depth 6 ") && line.find(" pv ") != std::string::npos) infos.push_back(line);
                return starts_with(line, "bestmove");
            },
            ENGINE_TIMEOUT);
        ASSERT_TRUE(best);
        ASSERT_EQ(infos.size(), 3u);
        std::set<std::string> first_moves;
        for (const auto& info : infos) first_moves.insert(info.substr(info.find(" pv ") + 4, 4));
        EXPECT_EQ(first_moves.size(), 3u);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    }
}

// A node limit counts every thread's nodes: the search stops within a few hundred
// nodes a thread of the limit.
TEST(UciThreads, ANodeLimitCountsEveryThreadsNodes) {
    engine_session engine;
    strong_session(engine, 4);
    engine.send(POSITIONS[3]);
    engine.send("go nodes 200000");
    std::vector<std::string> lines;
    const auto best = engine.read_until(
        [&](const std::string& line) {
            lines.push_back(line);
            return starts_with(line, "bestmove");
        },
        ENGINE_TIMEOUT);
    ASSERT_TRUE(best);
    const auto totals = lines_starting(lines, "info nodes");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_GE(info_value(totals[0], "nodes"), 200000);
    EXPECT_LT(info_value(totals[0], "nodes"), 200000 + 4 * 1000);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// "stop" at any moment of a search, the threads and the table resized between
// searches: one legal bestmove for every go, at once.
TEST(UciThreads, StopAtAnyMomentAndSettingsChangedBetweenSearches) {
    engine_session engine;
    strong_session(engine, 8);
    std::mt19937 random(7);
    const int counts[] = {8, 2, 4, 1, 6};
    const int sizes[] = {16, 1, 64, 8};
    for (int cycle = 0; cycle < 40; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle % 5 == 4) engine.send("setoption name Threads value " + std::to_string(counts[cycle / 5 % 5]));
        if (cycle % 7 == 6) engine.send("setoption name Hash value " + std::to_string(sizes[cycle / 7 % 4]));
        if (cycle % 9 == 8) engine.send("setoption name Clear Hash");
        const std::string& position = POSITIONS[cycle % POSITIONS.size()];
        engine.send(position);
        const std::set<std::string> legal = legal_moves(engine);
        engine.send(cycle % 2 == 0 ? "go infinite" : "go wtime 100000 btime 100000");
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        engine.send("stop");
        // A flood of stops after it changes nothing.
        if (cycle % 3 == 0)
            for (int i = 0; i < 5; ++i) engine.send("stop");
        std::string last_info;
        const double asked = seconds_now();
        const std::string move = read_bestmove(engine, last_info);
        EXPECT_LT(seconds_now() - asked, 2.0);
        EXPECT_EQ(legal.count(move), 1u) << move;
    }
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

TEST(UciThreads, QuitWhileEightThreadsSearch) {
    for (const bool infinite : {true, false}) {
        engine_session engine;
        strong_session(engine, 8);
        engine.send(POSITIONS[1]);
        engine.send(infinite ? "go infinite" : "go depth 40");
        EXPECT_TRUE(engine.read_until_prefix("info depth 3", ENGINE_TIMEOUT));
        const double asked = seconds_now();
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_LT(seconds_now() - asked, 2.0);
    }
}

// The Classic style searches with one thread whatever Threads says, and says so.
TEST(UciThreads, TheClassicStyleSaysItSearchesWithOneThread) {
    const auto lines = uci_exchange({"setoption name Threads value 4", "position startpos", "go depth 5"});
    EXPECT_EQ(lines_starting(lines, "info string").size(), 1u);
    EXPECT_EQ(lines_starting(lines, "info string the Classic style searches with one thread").size(), 1u);
    EXPECT_EQ(best_moves(lines).size(), 1u);
}
