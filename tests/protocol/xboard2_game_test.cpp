// Protocol 2 in play: ping's order, input while the engine thinks ("?", "force",
// "new", "result", "quit"), the thinking lines with their centisecond time column and
// the protocol's mate scores, and "setboard" with the FEN's own castling rights and
// en-passant square.
#include <string>
#include <utility>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

// White mates with Rh8 at once; with Black to move, Black is mated after Kb8 Rh8.
const std::string WHITE_MATES_IN_ONE = "setboard k7/8/1K6/8/8/8/8/7R w - - 0 1";
const std::string BLACK_IS_MATED_IN_ONE = "setboard k7/8/1K6/8/8/8/8/7R b - - 0 1";

// A session whose engine is thinking, with no end in sight, on its answer to e2e4.
void start_thinking(engine_session& engine) {
    start_protocol2(engine);
    exchange(engine, {"new", "st 30", "post"});
    engine.send("usermove e2e4");
    ASSERT_TRUE(engine.read_until_prefix("  3 ", ENGINE_TIMEOUT)) << "the search is under way";
}

}  // namespace

// "pong N" comes only once everything before the ping is done, the engine's move
// included: a ping sent while the engine thinks is answered after its move.
TEST(Xboard2Game, PingIsAnsweredAfterEverythingBeforeItTheEnginesMoveIncluded) {
    engine_session engine;
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"new", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "show"}),
              split_lines(diagram("4k3/8/8/8/8/8/8/4K2R")));
    for (const std::string starts : {"usermove e1g1", "go"}) {
        SCOPED_TRACE(starts);
        const std::vector<std::string> answers = exchange(engine, {"sd 4", starts});
        const long move = index_of_prefix(answers, "move ");
        ASSERT_GE(move, 0) << "no move before the pong";
        EXPECT_EQ(move, static_cast<long>(answers.size()) - 1) << "the move is the last line before the pong";
    }
    quit_protocol2(engine);
}

// "?" makes the engine move at once, with the best move it has found.
TEST(Xboard2Game, MoveNowEndsTheSearchWithAMove) {
    engine_session engine;
    start_thinking(engine);
    const double sent = seconds_now();
    engine.send("?");
    const auto move = engine.read_until_prefix("move ", ENGINE_TIMEOUT);
    ASSERT_TRUE(move);
    EXPECT_LT(seconds_now() - sent, 0.100);
    // Not thinking, "?" is nothing.
    EXPECT_EQ(exchange(engine, {"?"}), std::vector<std::string>{});
    quit_protocol2(engine);
}

// Lines that change the game end the search at once without a move; those that do
// not ("post", "time", "ping", ...) wait for the move, and none of them draws an
// error.
TEST(Xboard2Game, InputWhileTheEngineThinks) {
    for (const std::string interrupting : {"force", "new", "result 1-0 {White resigns}"}) {
        SCOPED_TRACE(interrupting);
        engine_session engine;
        start_thinking(engine);
        const double sent = seconds_now();
        const std::vector<std::string> answers =
            exchange(engine, {"post", "hard", "easy", "otim 6000", "time 6000", "computer", interrupting});
        EXPECT_LT(seconds_now() - sent, 0.100);
        EXPECT_EQ(index_of_prefix(answers, "move "), -1);
        EXPECT_EQ(index_of_prefix(answers, "Error"), -1);
        // The engine has stopped: no line comes unasked.
        EXPECT_FALSE(engine.read_line(0.3)) << "a line after the search ended";
        quit_protocol2(engine);
    }
}

// An "edit" block ends the search; the engine thinks again only once the block is
// closed, on the position it set up (here Black's only move is Kb8). It used to search
// the old position again at once, its move coming before the block's lines.
TEST(Xboard2Game, AnEditBlockIsSetUpBeforeTheEngineThinksAgain) {
    engine_session engine;
    start_thinking(engine);
    for (const std::string line : {"edit", "#", "Kb6", "Rh1", "c", "Ka8", "."}) engine.send(line);
    const auto move = engine.read_until_prefix("move ", 10.0);
    ASSERT_TRUE(move) << "no move on the position set up";
    EXPECT_EQ(*move, "move a8b8");
    quit_protocol2(engine);
}

TEST(Xboard2Game, QuitAndTheEndOfTheInputEndAThinkingEngineAtOnce) {
    for (const bool by_quit : {true, false}) {
        SCOPED_TRACE(by_quit ? "quit" : "end of input");
        engine_session engine;
        start_thinking(engine);
        end_while_searching(engine, by_quit);
    }
}

// "ply score time nodes pv" after each depth: the time in centiseconds, as the clock
// measures it, the nodes growing, the line in coordinate notation; "nopost" silences
// it and "post" brings it back.
TEST(Xboard2Game, ThinkingLinesGiveTheTimeInCentiseconds) {
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"new", "force", "st 1.5", "post"});
    const double sent = seconds_now();
    const std::vector<std::string> answers = exchange(engine, {"go"});
    const double taken_centiseconds = (seconds_now() - sent) * 100;
    const std::vector<thinking_line> lines = thinking_lines(answers);
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].depth, static_cast<int>(i) + 1);
        EXPECT_LE(lines[i].centiseconds, taken_centiseconds);
        EXPECT_FALSE(lines[i].pv.empty());
        EXPECT_TRUE(is_start_position_move(lines[i].pv[0])) << lines[i].pv[0];
        if (i > 0) {
            EXPECT_GE(lines[i].nodes, lines[i - 1].nodes);
        }
    }
    // A search of 1.5 s reports its last depths well past the first half second,
    // which a column of seconds could never show.
    EXPECT_GE(lines.back().centiseconds, 20);
    ASSERT_TRUE(starts_with(answers.back(), "move "));
    EXPECT_TRUE(is_start_position_move(answers.back().substr(5))) << answers.back();

    exchange(engine, {"force", "new", "force", "sd 3", "nopost"});
    const std::vector<std::string> silent = exchange(engine, {"go"});
    EXPECT_EQ(thinking_lines(silent).size(), 0u);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_TRUE(starts_with(silent[0], "move "));
    quit_protocol2(engine);
}

// Mates in the protocol's convention: 100000 + N for the side that mates in N moves,
// -100000 - N for the side mated in N.
TEST(Xboard2Game, MateScoresFollowTheProtocol) {
    struct mate_case {
        std::string position;
        long long score;
        std::string move;
    };
    const std::vector<mate_case> cases = {
        {WHITE_MATES_IN_ONE, 100001, "move h1h8"},
        {BLACK_IS_MATED_IN_ONE, -100001, "move a8b8"},
        {"setboard 4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 100002, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        engine_session engine;
        start_protocol2(engine);
        const std::vector<std::string> answers = exchange(engine, {"new", "force", c.position, "sd 6", "post", "go"});
        const std::vector<thinking_line> lines = thinking_lines(answers);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().score, c.score);
        if (!c.move.empty()) {
            EXPECT_GE(index_of_prefix(answers, c.move), 0);
        }
        quit_protocol2(engine);
    }
}

// The engine's mating move is followed by the result line, as in version 1.
TEST(Xboard2Game, TheEnginesMateEndsTheGame) {
    engine_session engine;
    start_protocol2(engine);
    const std::vector<std::string> answers = exchange(engine, {"new", "force", WHITE_MATES_IN_ONE, "sd 3", "go"});
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[answers.size() - 2], "move h1h8");
    EXPECT_EQ(answers.back(), "1-0 {White mates}");
    quit_protocol2(engine);
}

// A finished game set up by "setboard", mated or stalemated with either side to
// move: "go" and "playother" answer with the result line that the same position
// reached by a move draws, once, and the engine plays on no further. It used to write
// nothing at all, and a client waiting for the engine's answer hung.
TEST(Xboard2Game, GoOrPlayotherInAFinishedGameAnswersWithTheResult) {
    struct finished_case {
        std::string fen;
        std::string result;
    };
    const std::vector<finished_case> cases = {
        {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "1-0 {White mates}"},
        {"6k1/5ppp/8/8/8/8/5PPP/r5K1 w - - 0 1", "0-1 {Black mates}"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "1/2-1/2 {Stalemate}"},
    };
    for (const auto& c : cases) {
        for (const std::string starts : {"go", "playother"}) {
            SCOPED_TRACE(c.fen + ", " + starts);
            engine_session engine;
            start_protocol2(engine);
            EXPECT_EQ(exchange(engine, {"new", "force", "setboard " + c.fen, starts}), std::vector<std::string>{c.result});
            EXPECT_EQ(exchange(engine, {}), std::vector<std::string>{});
            quit_protocol2(engine);
        }
    }
    // The same position reached by the opponent's move: the line once, after the move.
    engine_session engine;
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"new", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "usermove a1a8"}),
              std::vector<std::string>{"1-0 {White mates}"});
    EXPECT_EQ(exchange(engine, {"go"}), std::vector<std::string>{"1-0 {White mates}"});
    quit_protocol2(engine);
}

// Protocol 2 writes a promotion's piece in lower case, as the protocol's
// documentation and every client write it (it used to write White's in capitals);
// the version-1 loop keeps its capitals for White, every byte as before.
TEST(Xboard2Game, PromotionsAreWrittenInLowerCase) {
    const std::string white_promotes = "setboard 8/2P5/8/8/8/8/8/k6K w - - 0 1";
    const std::string black_promotes = "setboard K7/8/8/8/8/8/2p5/7k b - - 0 1";
    for (const auto& [position, move] :
         std::vector<std::pair<std::string, std::string>>{{white_promotes, "move c7c8q"}, {black_promotes, "move c2c1q"}}) {
        SCOPED_TRACE(position);
        // The ping waits for the move ("quit" while the engine thinks would end it
        // without one).
        engine_session engine;
        start_protocol2(engine);
        const std::vector<std::string> answers = exchange(engine, {"new", "force", position, "sd 3", "nopost", "go"});
        EXPECT_EQ(answers, std::vector<std::string>{move});
        quit_protocol2(engine);
    }
    const engine_run version1 = run_engine({}, "new\nforce\n" + white_promotes + "\nsd 3\ngo\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(announced_moves(version1.out), std::vector<std::string>{"c7c8Q"});
}

// The position's own castling rights and en-passant square, not the ones its kings,
// rooks and pawns would allow: kings and rooks at home with no right to castle, and a
// pawn beside a double-stepped one with no en-passant square.
TEST(Xboard2Game, SetboardKeepsTheFensCastlingRightsAndEnPassantSquare) {
    struct setboard_case {
        std::string fen;
        std::vector<std::string> legal;
        std::vector<std::string> illegal;
    };
    const std::string castles = "r3k2r/8/8/8/8/8/8/R3K2R ";
    const std::vector<setboard_case> cases = {
        {castles + "w - - 0 1", {}, {"e1g1", "e1c1"}},
        {castles + "b - - 0 1", {}, {"e8g8", "e8c8"}},
        {castles + "w KQkq - 0 1", {"e1g1", "e8c8"}, {}},
        {castles + "w Kq - 0 1", {"e1g1", "e8c8"}, {"e1c1"}},
        {castles + "w Qk - 0 1", {"e1c1", "e8g8"}, {"e1g1"}},
        {castles + "b q - 0 1", {"e8c8"}, {"e8g8"}},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", {"d5e6"}, {}},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1", {}, {"d5e6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        std::string expected;
        std::string script = "new\nforce\n";
        // Each illegal move on the position as set up, then the legal ones in turn.
        for (const auto& move : c.illegal) {
            script += "setboard " + c.fen + "\nusermove " + move + "\n";
            expected += "Illegal move: " + move + "\n";
        }
        script += "setboard " + c.fen + "\n";
        for (const auto& move : c.legal) script += "usermove " + move + "\n";
        EXPECT_EQ(protocol2_script(script + "quit\n"), expected);
    }
}

// A refused position draws the protocol's popup line, and every move is illegal and
// no search starts until a position is accepted.
TEST(Xboard2Game, ARefusedPositionRefusesMovesUntilTheNextPosition) {
    EXPECT_EQ(protocol2_script("new\nsetboard 8/8/8/8/8/8/8/4K3 w - - 0 1\nusermove e2e4\ngo\nhint\nnew\nforce\n"
                               "usermove e2e4\nshow\nquit\n"),
              "tellusererror Illegal position: 8/8/8/8/8/8/8/4K3 w - - 0 1\n" + std::string("Illegal move: e2e4\n") +
                  diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "e3"));
}

// The popup line names the position refused, as it was sent, so that a GUI can tell
// which of its positions it answers: PyChess sends "exit" and an empty board to stop
// its hint analyser, and shows the user every refusal that does not name that board.
// Blanks around the text do not count; with no text there is nothing to name.
TEST(Xboard2Game, TheRefusalNamesTheRefusedPosition) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1"},
        {"setboard   4k3/8/8/8/8/8/8/P3K3 w - - 0 1  ", "tellusererror Illegal position: 4k3/8/8/8/8/8/8/P3K3 w - - 0 1"},
        {"setboard garbage\x01", "tellusererror Illegal position: garbage?"},
        {"setboard", "tellusererror Illegal position"},
    };
    for (const auto& [line, refusal] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(protocol2_script("new\nexit\n" + line + "\nquit\n"), refusal + "\n");
    }
    // An "edit" block names the position it set up.
    EXPECT_EQ(protocol2_script("new\nforce\nedit\n#\nKe1\n.\nquit\n"), "tellusererror Illegal position: 8/8/8/8/8/8/8/4K3 w KQkq - 0 1\n");
}

// In force mode the engine keeps the game and claims nothing: a move that mates is
// not announced (python-chess, setting up a position for analysis, takes such a line
// for output it cannot place), but go and playother in the finished game are answered
// with its result.
TEST(Xboard2Game, ForceModeAnnouncesNoResultUntilAskedToPlay) {
    engine_session engine;
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"new", "force", "f2f3", "e7e5", "g2g4", "d8h4"}), std::vector<std::string>{});
    EXPECT_EQ(exchange(engine, {"analyze", ".", "exit"}), std::vector<std::string>{"stat01: 0 0 0 0 0"});
    EXPECT_EQ(exchange(engine, {"force", "go"}), std::vector<std::string>{"0-1 {Black mates}"});
    EXPECT_EQ(exchange(engine, {"force", "playother"}), std::vector<std::string>{"0-1 {Black mates}"});
    quit_protocol2(engine);
}
