// UCI: choosing it, the handshake, the commands that only answer, and the
// developers' extras.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/uci_support.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace

// Only a first command "uci" chooses UCI; blank lines before it are no command. Any
// other first command keeps the xboard loop, which knows no "uci". The xboard loop's
// start-up line, an empty one, comes only once it is chosen: a UCI interface reads
// "id name" first.
TEST(UciProtocol, OnlyAFirstCommandUciChoosesIt) {
    const std::string handshake = joined(UCI_HANDSHAKE);
    for (const std::string input : {"uci\nquit\n", "\n   \nuci\nquit\n", "uci", "  uci  \r\nquit\n"}) {
        SCOPED_TRACE(input);
        const engine_run run = run_engine({}, input, ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, handshake);
    }
    const std::vector<std::pair<std::string, std::string>> xboard_cases = {
        {"xboard\nuci\nquit\n", "\n" + error_line("uci")},
        {"new\nuci\n", "\n" + error_line("uci")},
        {"ucinewgame\nuci\n", "\n" + error_line("ucinewgame") + error_line("uci")},
        {"\n  \nnew\n", "\n"},
        {"", "\n"},
        {"\n\n", "\n"},
    };
    for (const auto& [input, output] : xboard_cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(run_engine({}, input, ENGINE_TIMEOUT).out, output);
    }
}

// The name says the style: "id name rookery 1.1 Strong" once the Strong style is
// chosen, on the command line or by the option before "uci" is sent again; the
// Classic style's name stays "rookery 1.1".
TEST(UciProtocol, TheNameSaysTheStyle) {
    const auto names = [](const std::vector<std::string>& arguments, const std::string& script) {
        return lines_starting(split_lines(run_engine(arguments, "uci\n" + script + "quit\n", ENGINE_TIMEOUT).out),
                              "id name ");
    };
    EXPECT_EQ(names({"--style", "strong"}, ""), std::vector<std::string>{"id name rookery 1.1 Strong"});
    EXPECT_EQ(names({"--style", "classic"}, ""), std::vector<std::string>{"id name rookery 1.1"});
    EXPECT_EQ(names({}, "setoption name Style value Strong\nuci\nsetoption name Style value Classic\nuci\n"),
              (std::vector<std::string>{"id name rookery 1.1", "id name rookery 1.1 Strong", "id name rookery 1.1"}));
}

// Commands that only answer or are accepted silently, and the one info string line
// for an option the engine does not offer and for a command it does not know.
TEST(UciProtocol, AnswersAndSilentCommands) {
    const engine_run run = run_engine({},
                                      "uci\nisready\nucinewgame\ndebug on\ndebug off\nregister later\nponderhit\n"
                                      "stop\n\n   \nisready\nuci\n"
                                      "setoption name Hash value 64\nsetoption name Clear Hash\nsetoption\n"
                                      "setoption name Contempt value 20\nbogus command\nquit\nisready\n",
                                      ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, joined(UCI_HANDSHAKE) + "readyok\nreadyok\n" + joined(UCI_HANDSHAKE) +
                           "info string no such option: \n"
                           "info string no such option: Contempt\n"
                           "info string unknown command: bogus\n");
}

// The end of the input ends the run like "quit".
TEST(UciProtocol, TheEndOfTheInputEndsTheRun) {
    const engine_run run = run_engine({}, "uci\nisready", ENGINE_TIMEOUT);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, joined(UCI_HANDSHAKE) + "readyok\n");
}

// Whatever a game brings, every line the engine writes is one a GUI reads as UCI.
TEST(UciProtocol, EveryLineIsUci) {
    const auto lines = uci_exchange({
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5",
        "go depth 4",
        "go movetime 50",
        "go wtime 1000 btime 1000 winc 10 binc 10",
        "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        "go depth 3",
        "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
        "go depth 3",
        "position startpos moves e2e5",
        "go depth 3",
        "setoption name Threads value 2",
        "position fen 8/1P6/8/8/8/8/6k1/4K3 w - - 0 1",
        "go depth 3",
    });
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_TRUE(is_uci_line(line)) << "'" << line << "'";
    EXPECT_EQ(best_moves(lines).size(), 7u);
    EXPECT_EQ(best_moves(lines).back(), "b7b8q") << "the promotion letter is lower case";
}

// "d" draws the board as the xboard loop's "show" does and gives the position's FEN.
TEST(UciProtocol, DisplayShowsTheBoardAndTheFen) {
    const engine_run run = run_engine({}, "uci\nposition startpos moves e2e4\nd\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, joined(UCI_HANDSHAKE) + diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "e3") +
                           "Fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n");
}

// "go perft N" prints the same divide as "rookery perft N" for the position reached.
TEST(UciProtocol, GoPerftPrintsTheSameDivideAsTheCommandLine) {
    const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const engine_run uci =
        run_engine({}, "uci\nposition fen " + kiwipete + " moves e1g1\ngo perft 3\nquit\n", ENGINE_TIMEOUT);
    const engine_run command_line =
        run_engine({"perft", "3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R4RK1 b kq - 1 1"}, "",
                   ENGINE_TIMEOUT);
    EXPECT_EQ(command_line.exit_status, 0);
    EXPECT_NE(command_line.out.find("Nodes searched: "), std::string::npos) << command_line.out;
    EXPECT_EQ(uci.out, joined(UCI_HANDSHAKE) + command_line.out);

    const engine_run refused =
        run_engine({}, "uci\ngo perft 0\ngo perft 31\ngo perft x\ngo perft\nquit\n", ENGINE_TIMEOUT);
    std::string expected = joined(UCI_HANDSHAKE);
    for (int i = 0; i < 4; ++i) expected += "info string perft depth must be 1 to 30\n";
    EXPECT_EQ(refused.out, expected);
}

// A NUL byte is a blank: it neither ends a line early nor joins it to the next.
TEST(UciProtocol, ANulByteIsABlank) {
    const std::string nul(1, '\0');
    const engine_run run = run_engine(
        {}, "uci\nisready" + nul + "junk\nisready\nposition startpos moves e2e4" + nul + "e7e5\nd\nquit\n", ENGINE_TIMEOUT);
    const auto lines = split_lines(run.out);
    EXPECT_EQ(lines_starting(lines, "readyok").size(), 2u) << run.out;
    EXPECT_EQ(shown_fens(lines),
              std::vector<std::string>{"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"});
}
