// UCI input while the engine searches: "stop", "isready", "quit" and the end of the
// input reach it at once; other commands wait for the search to answer. And the
// time a search takes when it is given one.
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

// A session past the handshake, searching the start position without limits.
void start_infinite_search(engine_session& engine) {
    engine.send("uci");
    ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until_prefix("info depth 3 ", ENGINE_TIMEOUT)) << "the search is under way";
}

}  // namespace

TEST(UciInput, MovetimeIsHonouredToWithinMilliseconds) {
    engine_session engine;
    engine.send("uci");
    ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
    engine.send("isready");
    ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    engine.send("position startpos moves e2e4 e7e5");
    const double sent = seconds_now();
    engine.send("go movetime 200");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    const double taken = seconds_now() - sent;
    ASSERT_TRUE(answer);
    EXPECT_GE(taken, 0.180);
    EXPECT_LE(taken, 0.260);
}

TEST(UciInput, StopEndsAnInfiniteSearchAtOnce) {
    engine_session engine;
    start_infinite_search(engine);
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.3)) << "an infinite search waits for stop";
    const double sent = seconds_now();
    engine.send("stop");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    ASSERT_TRUE(answer);
    EXPECT_LT(seconds_now() - sent, 0.050);
    EXPECT_TRUE(is_start_position_move(bestmove_of(*answer))) << *answer;
    // A stop with no search under way is passed over: still one bestmove.
    engine.send("stop");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(best_moves(engine.lines()).size(), 1u);
    EXPECT_EQ(engine.error_output(), "");
}

TEST(UciInput, IsreadyIsAnsweredWhileTheSearchRuns) {
    engine_session engine;
    start_infinite_search(engine);
    for (int i = 0; i < 3; ++i) {
        const double sent = seconds_now();
        engine.send("isready");
        const auto answer = engine.read_until([](const std::string& line) {
            return line == "readyok" || starts_with(line, "bestmove");
        }, ENGINE_TIMEOUT);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, "readyok");
        EXPECT_LT(seconds_now() - sent, 0.050);
    }
    engine.send("stop");
    EXPECT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// "quit" and the end of the input both end a search and the run at once; the
// search still gives its answer.
TEST(UciInput, QuitAndTheEndOfTheInputEndTheSearchAndTheRun) {
    for (const bool by_quit : {true, false}) {
        SCOPED_TRACE(by_quit ? "quit" : "end of input");
        engine_session engine;
        start_infinite_search(engine);
        const double sent = seconds_now();
        if (by_quit) engine.send("quit");
        else engine.close_input();
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_LT(seconds_now() - sent, 0.5);
        EXPECT_EQ(best_moves(engine.lines()).size(), 1u);
        EXPECT_EQ(engine.error_output(), "");
    }
}

// A search that has finished before "stop" (the mate is found) still waits for it,
// as "go infinite" asks.
TEST(UciInput, AFinishedInfiniteSearchWaitsForStop) {
    engine_session engine;
    engine.send("uci");
    engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until([](const std::string& line) { return line.find("score mate 1") != std::string::npos; },
                                  ENGINE_TIMEOUT));
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.3));
    engine.send("isready");
    EXPECT_EQ(engine.read_line(ENGINE_TIMEOUT), std::optional<std::string>("readyok"));
    engine.send("stop");
    EXPECT_EQ(engine.read_line(ENGINE_TIMEOUT), std::optional<std::string>("bestmove a1a8"));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// Commands a GUI should not send during a search (a new position, another go) wait
// in line until the search has answered; they do not cut it short. An "isready"
// behind them is still answered at once.
TEST(UciInput, OtherCommandsWaitForTheSearchToAnswer) {
    engine_session engine;
    engine.send("uci");
    engine.send("position startpos");
    engine.send("go depth 6");
    engine.send("position startpos moves e2e4");
    engine.send("isready");
    engine.send("go depth 1");
    engine.send("d");
    ASSERT_TRUE(engine.read_until_prefix("Fen: ", ENGINE_TIMEOUT));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    std::vector<std::string> answers;
    for (const auto& line : engine.lines())
        if ((starts_with(line, "info depth 6") && line.find(" currmove ") == std::string::npos) ||
            starts_with(line, "bestmove") || line == "readyok")
            answers.push_back(line);
    ASSERT_EQ(answers.size(), 4u) << testing::PrintToString(engine.lines());
    EXPECT_EQ(answers[0], "readyok") << "answered while the first search ran";
    EXPECT_TRUE(starts_with(answers[1], "info depth 6")) << "the first search ran to its depth";
    EXPECT_TRUE(is_start_position_move(bestmove_of(answers[2]))) << answers[2];
    const char from_rank = answers[3].size() > 10 ? answers[3][10] : ' ';
    EXPECT_TRUE(from_rank == '7' || from_rank == '8') << "a Black move is expected: " << answers[3];
}

// Stops are matched to searches in order: the first "stop" ends the search under
// way, even behind a "go" sent meanwhile; that "go" then runs, and the next "stop"
// ends it. Exactly one bestmove per go.
TEST(UciInput, StopsEndSearchesInOrder) {
    engine_session engine;
    start_infinite_search(engine);
    engine.send("go infinite");
    const double sent = seconds_now();
    engine.send("stop");
    ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    EXPECT_LT(seconds_now() - sent, 0.5) << "the first stop ended the first search";
    ASSERT_TRUE(engine.read_until_prefix("info depth 3 ", ENGINE_TIMEOUT)) << "the second search runs";
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.3)) << "and waits for its own stop";
    engine.send("stop");
    ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    engine.send("stop");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(best_moves(engine.lines()).size(), 2u);

    // Both stops sent at once, behind the second go.
    engine_session burst;
    start_infinite_search(burst);
    burst.send("go infinite\nstop\nstop");
    ASSERT_TRUE(burst.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    ASSERT_TRUE(burst.read_until_prefix("bestmove", ENGINE_TIMEOUT)) << "the second search was stopped too";
    burst.send("quit");
    EXPECT_EQ(burst.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(best_moves(burst.lines()).size(), 2u);
}

// A search looks at each line that arrives once: however many commands wait for the
// loop behind it, "stop" and "isready" are answered at once, and the commands are all
// carried out afterwards.
TEST(UciInput, ManyQueuedLinesDoNotSlowTheAnswers) {
    // A search that looked at every queued line at every poll took seconds for these
    // (Release: 2 s for 100,000 lines; with the sanitizers, far longer for 30,000).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int queued_lines = 30000;
#else
    const int queued_lines = 100000;
#endif
    std::string queued;
    for (int i = 0; i < queued_lines; ++i) queued += "ucinewgame\n";
    for (const std::string last : {"isready", "stop"}) {
        SCOPED_TRACE(last);
        engine_session engine;
        start_infinite_search(engine);
        const double sent = seconds_now();
        engine.send(queued + last);
        ASSERT_TRUE(engine.read_until_prefix(last == "stop" ? "bestmove" : "readyok", ENGINE_TIMEOUT));
        EXPECT_LT(seconds_now() - sent, 1.0);
        engine.send("isready");
        ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
        if (last == "isready") {
            EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.1)) << "the search runs on";
            engine.send("stop");
            ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_EQ(best_moves(engine.lines()).size(), 1u);
    }
}
