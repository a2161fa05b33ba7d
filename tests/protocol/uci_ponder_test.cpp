// Pondering: "go ponder" thinks without a time limit and answers only after
// "ponderhit" (then under the clock of its go, from the ponderhit) or "stop"; the
// bestmove names the move to ponder on. And a game as a GUI plays it with
// pondering on.
#include <algorithm>
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

// A session past the handshake with Ponder on, as a GUI that ponders sets it.
void start_pondering_session(engine_session& engine) { begin_uci_session(engine, {"setoption name Ponder value true"}); }

// The legal moves of a position, as "go perft 1" lists them.
std::vector<std::string> legal_moves(engine_session& engine, const std::string& position) {
    const std::size_t before = engine.lines().size();
    engine.send(position);
    engine.send("go perft 1");
    EXPECT_TRUE(engine.read_until_prefix("Nodes searched", ENGINE_TIMEOUT));
    std::vector<std::string> moves;
    for (std::size_t i = before; i < engine.lines().size(); ++i) {
        const std::string& line = engine.lines()[i];
        const auto colon = line.find(':');
        if (colon != std::string::npos && colon >= 4 && colon <= 5 && !starts_with(line, "Nodes")) moves.push_back(line.substr(0, colon));
    }
    return moves;
}

}  // namespace

// Under "go ponder" no bestmove comes however long the search runs; "ponderhit" puts
// it on the clock of its go, counted from then: 3 s on the clock leave the move a
// fifth of a second or so.
TEST(UciPonder, PonderhitPutsTheSearchOnTheClock) {
    engine_session engine;
    start_pondering_session(engine);
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 3000 btime 3000 winc 0 binc 0");
    ASSERT_TRUE(engine.read_until_prefix("info depth 4 ", ENGINE_TIMEOUT)) << "the search is under way";
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 1.0)) << "no time limit while pondering";
    const double hit = seconds_now();
    engine.send("ponderhit");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    const double taken = seconds_now() - hit;
    ASSERT_TRUE(answer);
    EXPECT_LT(taken, 0.5) << "within the budget of 3 s on the clock";
    EXPECT_TRUE(is_uci_line(*answer)) << *answer;
    EXPECT_NE(ponder_move_of(*answer), "") << *answer;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
    EXPECT_EQ(best_moves(engine.lines()).size(), 1u);
}

// "stop" ends a ponder search at once with its bestmove, as it ends any search.
TEST(UciPonder, StopEndsAPonderSearchAtOnce) {
    engine_session engine;
    start_pondering_session(engine);
    engine.send("position startpos moves e2e4");
    engine.send("go ponder wtime 60000 btime 60000 movestogo 1");
    ASSERT_TRUE(engine.read_until_prefix("info depth 4 ", ENGINE_TIMEOUT));
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.5));
    const double sent = seconds_now();
    engine.send("stop");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    ASSERT_TRUE(answer);
    EXPECT_LT(seconds_now() - sent, 0.1);
    const char rank = bestmove_of(*answer).size() >= 2 ? bestmove_of(*answer)[1] : ' ';
    EXPECT_TRUE(rank == '7' || rank == '8') << "a Black move: " << *answer;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// A ponder search that has finished (a mate proved, its depth reached) still waits:
// for the ponderhit, then answers at once, or for a stop. A ponderhit that comes with
// no ponder search under way, or during an ordinary search, changes nothing.
TEST(UciPonder, AFinishedPonderSearchWaitsForItsAnswerToBeAsked) {
    for (const std::string ending : {"ponderhit", "stop"}) {
        SCOPED_TRACE(ending);
        engine_session engine;
        start_pondering_session(engine);
        engine.send("ponderhit");
        engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
        engine.send("go ponder wtime 1000 btime 1000");
        ASSERT_TRUE(engine.read_until([](const std::string& line) { return line.find("score mate 1") != std::string::npos; },
                                      ENGINE_TIMEOUT));
        EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.5));
        const double sent = seconds_now();
        engine.send(ending);
        EXPECT_EQ(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT), std::optional<std::string>("bestmove a1a8"))
            << "a mate in one offers nothing to ponder on";
        EXPECT_LT(seconds_now() - sent, 0.1);

        engine.send("position startpos");
        engine.send("go ponder depth 3");
        ASSERT_TRUE(engine.read_until_prefix("info depth 3 ", ENGINE_TIMEOUT));
        EXPECT_FALSE(engine.read_until_prefix("bestmove", 0.3)) << "its depth reached, it waits";
        engine.send(ending);
        ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));

        engine.send("go depth 5");
        engine.send("ponderhit");
        ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_EQ(best_moves(engine.lines()).size(), 3u);
        EXPECT_EQ(lines_starting(engine.lines(), "info depth 5").size(), 1u) << "the ordinary search ran to its depth";
    }
}

// A line that stops at its first move still has a reply to ponder on. Here the first
// search's mate, b5c6 a7a8 c6c7 a8a7 h1a1, fills the table; two plies on, the Classic
// style's root moves are answered from it, so that every line is the one move c6c7,
// and the reply comes from the first search's line (the Strong style's line has one,
// or its table has; it may mate by c6b6 and h1h8 instead). Every line's seldepth counts the ply its move reached, also where
// the move mates at once.
TEST(UciPonder, ALineOfOneMoveStillOffersAReply) {
    const std::string mate_in_three = "position fen 8/k7/8/1K6/8/8/8/7R w - - 0 1";
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        const auto lines = uci_exchange({"setoption name Style value " + style, mate_in_three, "go depth 8",
                                         mate_in_three + " moves b5c6 a7a8", "go wtime 10000 btime 10000",
                                         "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go depth 3"});
        const auto answers = lines_starting(lines, "bestmove");
        ASSERT_EQ(answers.size(), 3u);
        // Both mates in two, each with the one reply the king has.
        EXPECT_TRUE(answers[1] == "bestmove c6c7 ponder a8a7" || answers[1] == "bestmove c6b6 ponder a8b8")
            << answers[1];
        EXPECT_EQ(answers[2], "bestmove a1a8") << "a mate in one has no reply";
        for (const auto& line : depth_reports(lines)) EXPECT_GE(info_value(line, "seldepth"), 1) << line;
    }
}

// A game as a GUI plays it with pondering on: after each of the engine's moves it
// sets up the position with the predicted reply and has the engine ponder on it;
// when the opponent plays that reply the GUI sends "ponderhit", otherwise "stop"
// (its bestmove is thrown away) and a search of the real position. Every answer must
// come in time and be legal, and every prediction must be a legal reply.
TEST(UciPonder, AGameWithPonderingOn) {
    engine_session engine;
    start_pondering_session(engine);
    std::string moves;  // the game so far, each move after a blank
    long long left = 5000;
    const long long increment = 50;
    const auto position = [&] { return "position startpos" + (moves.empty() ? "" : " moves" + moves); };
    const auto clock = [&] {
        return "wtime " + std::to_string(left) + " btime 5000 winc " + std::to_string(increment) + " binc " +
               std::to_string(increment);
    };
    // The engine plays White; its first move is thought on the clock.
    engine.send(position());
    double started = seconds_now();
    engine.send("go " + clock());
    auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    int hits = 0;
    int misses = 0;
    for (int move = 0; move < 12 && answer; ++move) {
        left -= static_cast<long long>((seconds_now() - started) * 1000);
        ASSERT_GT(left, 0) << "the flag fell at move " << move + 1;
        left += increment;
        const std::string played = bestmove_of(*answer);
        const std::string predicted = ponder_move_of(*answer);
        ASSERT_NE(played, "0000");
        moves += " " + played;
        const auto replies = legal_moves(engine, position());
        ASSERT_FALSE(replies.empty()) << "the game is over";
        ASSERT_FALSE(predicted.empty()) << *answer;
        ASSERT_NE(std::find(replies.begin(), replies.end(), predicted), replies.end())
            << "the predicted reply " << predicted << " is legal";
        // The opponent plays the predicted reply on every other move, another one
        // otherwise.
        const bool hit = move % 2 == 0;
        const std::string reply = hit ? predicted : replies.front() != predicted ? replies.front() : replies.back();
        engine.send(position() + " " + predicted);
        engine.send("go ponder " + clock());
        ASSERT_FALSE(engine.read_until_prefix("bestmove", 0.1)) << "pondering, no answer";
        if (hit) {
            ++hits;
            moves += " " + reply;
            started = seconds_now();
            engine.send("ponderhit");
        } else {
            ++misses;
            engine.send("stop");
            ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT)) << "the stopped ponder search answers";
            moves += " " + reply;
            engine.send(position());
            started = seconds_now();
            engine.send("go " + clock());
        }
        answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
        ASSERT_TRUE(answer);
    }
    EXPECT_EQ(hits, 6);
    EXPECT_EQ(misses, 6);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
    EXPECT_TRUE(lines_starting(engine.lines(), "info string").empty()) << "no position was refused";
}
