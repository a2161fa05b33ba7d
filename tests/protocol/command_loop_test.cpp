// The command loop as an interface drives it: lines in, answers out.
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

const std::string KINGS_ONLY = "setboard 7k/8/8/8/8/8/8/K7 w - - 0 1\n";

}  // namespace

TEST(CommandLoop, TheInputEndingWithoutQuitEndsTheProgram) {
    for (const std::string input : {"", "xboard\nnew\n", "xboard\nnew"}) {
        SCOPED_TRACE(input);
        const engine_run run = run_engine({}, input, ENGINE_TIMEOUT);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, "\n");
    }
}

TEST(CommandLoop, QuitStopsReadingAtOnce) {
    const engine_run run = run_engine({}, "quit\nfoo\nshow\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "\n");
}

TEST(CommandLoop, IgnoredCommandsWriteNothing) {
    const engine_run run =
        run_engine({}, "xboard\nnew\nforce\notim 1000\npost\nnopost\nst 5\nsd 3\ntime 3000\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, "\n");
}

TEST(CommandLoop, EmptyAndBlankLinesWriteNothing) {
    const engine_run run = run_engine({}, "\n   \n\t\n \t \n\r\n\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, "\n");
}

// Every word that is neither a command nor an acceptable move draws the one error
// line naming the word. Commands match the whole word with exact case, and the
// protocol's other commands are not understood.
TEST(CommandLoop, UnknownWordsDrawTheErrorLineNamingTheWord) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"foo bar", "foo"},
        {"   foo", "foo"},
        {"\tfoo\tbar", "foo"},
        {"newx", "newx"},
        {"New", "New"},
        {"QUIT", "QUIT"},
        {"shows", "shows"},
        {"setboard8/8/8/8/8/8/8/8", "setboard8/8/8/8/8/8/8/8"},
        {"protover 1", "protover"},
        {"level 40 5 0", "level"},
        {"accepted setboard", "accepted"},
        {"rejected usermove", "rejected"},
        {"random", "random"},
        {"computer", "computer"},
        {"result 1-0 {White mates}", "result"},
        {"ping 7", "ping"},
        {"usermove e2e4", "usermove"},
        {"easy", "easy"},
        {"hard", "hard"},
        {"?", "?"},
        {"e2", "e2"},
        {"E2E4", "E2E4"},
    };
    std::string input, expected = "\n";
    for (const auto& [line, word] : cases) {
        input += line + "\n";
        expected += error_line(word);
    }
    const engine_run run = run_engine({}, input + "quit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_status, 0);
}

// One read takes at most 255 characters: a 600-character line is three lines of
// 255, 255 and 90 characters, each answered on its own.
TEST(CommandLoop, AnOverlongLineIsHandledInPiecesOf255Characters) {
    const std::string first(255, 'x'), second(255, 'y'), third(90, 'z');
    const engine_run run = run_engine({}, first + second + third + "\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, std::string("\n") + error_line(first) + error_line(second) + error_line(third));
}

// A piece that begins with a command word is that command.
TEST(CommandLoop, APieceOfALongLineCanBeACommand) {
    const std::string filler(255, ' ');
    const engine_run run = run_engine({}, filler + "show\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, std::string("\n") + diagram(START_PLACEMENT));
}

TEST(CommandLoop, ShowPrintsTheDiagramWithTheEnPassantSquare) {
    const engine_run run = run_engine({}, "show\nforce\ne2e4\nshow\ng8f6\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, std::string("\n") + diagram(START_PLACEMENT) +
                           diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "e3") +
                           diagram("rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR"));
}

TEST(CommandLoop, SearchDepthTwoPrintsTwoLinesAndALegalMove) {
    const engine_run run = run_engine({}, "new\nsd 2\ngo\nquit\n", ENGINE_TIMEOUT);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(is_search_line(lines[1])) << lines[1];
    EXPECT_TRUE(is_search_line(lines[2])) << lines[2];
    EXPECT_EQ(lines[1].substr(0, 4), "  1 ");
    EXPECT_EQ(lines[2].substr(0, 4), "  2 ");
    ASSERT_EQ(lines[3].rfind("move ", 0), 0u) << lines[3];
    EXPECT_TRUE(is_start_position_move(lines[3].substr(5))) << lines[3];
}

// The depth and time settings, seen through a search of bare kings, where every
// depth up to the ply limit of 32 is over in moments: the number of search lines
// tells the depth limit that was in force.
TEST(CommandLoop, DepthAndTimeSettingsShowInTheSearch) {
    struct setting_case {
        std::string settings;
        int lines;
        bool moves;
    };
    const std::vector<setting_case> cases = {
        {"sd 3\n", 3, true},
        {"sd +2\n", 2, true},
        {"sd 3\nsd\n", 3, true},
        {"sd 3\nsd x\n", 3, true},
        {"sd 3\n sd 5\n", 3, true},  // the number is read only after the word at the line's start
        {"sd 4\nst 100\n", 32, true},
        {"sd 4\ntime 100000\n", 32, true},
        {"st 100\nsd 3\n", 3, true},
        {"sd 99999999999\n", 32, true},
        {"sd 2147483647\n", 32, true},
        {"st 99999999999\n", 32, true},
        {"time 99999999999\n", 32, true},
        // No depth searched, no line printed; the engine still plays a legal move.
        {"sd 0\n", 0, true},
        {"sd -5\n", 0, true},
        {"sd -99999999999\n", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const engine_run run = run_engine({}, "force\n" + c.settings + KINGS_ONLY + "go\nshow\nquit\n", ENGINE_TIMEOUT);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(count_search_lines(run.out), c.lines) << run.out;
        EXPECT_EQ(announced_moves(run.out).size(), c.moves ? 1u : 0u) << run.out;
    }
}

// A depth of zero searches nothing and prints no line, but an engine that has a
// legal move never falls silent: it plays the first move its search would try.
TEST(CommandLoop, SearchDepthZeroPrintsNothingButStillMoves) {
    const engine_run run = run_engine({}, "new\nsd 0\ngo\nshow\nquit\n", ENGINE_TIMEOUT);
    const auto moves = announced_moves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    EXPECT_TRUE(is_start_position_move(moves[0])) << moves[0];
    EXPECT_EQ(count_search_lines(run.out), 0) << run.out;
    EXPECT_EQ(run.out.rfind("\nmove " + moves[0] + "\n", 0), 0u) << run.out;
}

// A budget already spent or of no seconds at all cuts the search at its first look
// at the clock: the engine still moves, at once, from the opening position where
// the full 32 plies could never be searched.
TEST(CommandLoop, NoTimeLeftMakesTheEngineMoveAtOnce) {
    for (const std::string setting : {"st -5", "st 0", "time -100", "time 0", "time 1999", "st -99999999999"}) {
        SCOPED_TRACE(setting);
        const engine_run run = run_engine({}, "new\n" + setting + "\ngo\nquit\n", ENGINE_TIMEOUT);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        const auto moves = announced_moves(run.out);
        ASSERT_EQ(moves.size(), 1u) << run.out;
        EXPECT_TRUE(is_start_position_move(moves[0])) << moves[0];
    }
}

// "black" hands the move to Black and gives the engine White; "white" the reverse.
TEST(CommandLoop, WhiteAndBlackGiveTheEngineTheOtherColour) {
    const engine_run black = run_engine({}, "sd 1\nblack\nshow\ne7e5\nquit\n", ENGINE_TIMEOUT);
    auto moves = announced_moves(black.out);
    ASSERT_EQ(moves.size(), 1u) << black.out;
    EXPECT_TRUE(is_start_position_move(moves[0])) << moves[0];
    EXPECT_EQ(without_search_lines(black.out), std::string("\n") + diagram(START_PLACEMENT) + "move " + moves[0] + "\n");

    const engine_run white = run_engine({}, "sd 1\nforce\ne2e4\nwhite\nshow\nd2d4\nquit\n", ENGINE_TIMEOUT);
    moves = announced_moves(white.out);
    ASSERT_EQ(moves.size(), 1u) << white.out;
    EXPECT_TRUE(moves[0][1] == '7' || moves[0][1] == '8') << "a move of Black's is expected: " << moves[0];
}

// The engine moves whenever its colour is to move, the moment a command makes it so.
TEST(CommandLoop, GoMakesTheEngineMoveForTheSideToMove) {
    const engine_run run = run_engine({}, "sd 1\nforce\ne2e4\ngo\nshow\nquit\n", ENGINE_TIMEOUT);
    const auto moves = announced_moves(run.out);
    ASSERT_EQ(moves.size(), 1u) << run.out;
    EXPECT_TRUE(moves[0][1] == '7' || moves[0][1] == '8') << "a move of Black's is expected: " << moves[0];
    // After its move the engine waits for White: "show" is read and answered.
    EXPECT_NE(run.out.find("....P...\n"), std::string::npos) << run.out;
}

// Twelve queens are worth more than the 10000 that bounds a material score in
// ordinary chess; only a mate score ends the deepening early.
TEST(CommandLoop, HugeMaterialDoesNotEndTheDeepening) {
    const engine_run run =
        run_engine({}, "setboard 6nk/6pp/8/8/8/QQQQ4/QQQQ4/QQQQK3 b - - 0 1\nsd 3\ngo\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(count_search_lines(run.out), 3) << run.out;
    EXPECT_EQ(announced_moves(run.out).size(), 1u) << run.out;
}
