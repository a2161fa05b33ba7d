// "edit": set-up blocks as version-1 GUIs send them, the position they make with
// the castling rights its kings and rooks allow and the lines a block ignores (the
// refusal of a position the engine cannot play is in position_refusal_test.cpp).
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

std::string nl() { return "\n"; }

// A block as xboard sends one for a FEN placement: "#", the White pieces, "c", the
// Black pieces, ".".
std::string gui_block(const std::string& placement) {
    std::string white, black;
    int rank = 8, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const std::string square = std::string(1, static_cast<char>('a' + file)) + std::to_string(rank);
            if (c >= 'A' && c <= 'Z') white += std::string(1, c) + square + "\n";
            else black += std::string(1, static_cast<char>(c - 'a' + 'A')) + square + "\n";
            ++file;
        }
    }
    return "edit\n#\n" + white + "c\n" + black + ".\n";
}

// Two ordinary middlegames with every castling right: White to move after the
// Giuoco Piano's 4.c3 Nf6, Black to move in the Queen's Gambit Declined after 5.e3.
const std::string GIUOCO_PIANO = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R";
const std::string QUEENS_GAMBIT = "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N1P3/PP3PPP/R2QKBNR";

// xboard hands Black the move with a White move in the old position before the block.
const std::string BLACK_TO_MOVE = "new\nforce\na2a3\n";

}  // namespace

// xboard's blocks for a White-to-move and a Black-to-move position: the position is
// set up with the side to move it had, and the castling rights its kings and rooks
// allow are there.
TEST(Edit, AGuisBlockSetsUpThePositionWithTheSideToMoveItHad) {
    const engine_run white = run_engine(
        {}, "new\nforce\n" + gui_block(GIUOCO_PIANO) + "show\ne8g8\ne1g1\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(white.out, nl() + diagram(GIUOCO_PIANO) + error_line("e8g8") +
                             diagram("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQ1RK1"));

    const engine_run black = run_engine(
        {}, BLACK_TO_MOVE + gui_block(QUEENS_GAMBIT) + "show\ne1c1\ne8g8\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(black.out, nl() + diagram(QUEENS_GAMBIT) + error_line("e1c1") +
                             diagram("rnbq1rk1/ppp1bppp/4pn2/3p2B1/2PP4/2N1P3/PP3PPP/R2QKBNR"));
}

// Each right needs its king and its own rook on their original squares.
TEST(Edit, CastlingRightsGoToEachKingAndRookOnTheirOriginalSquares) {
    struct castling_case {
        std::string before;                 // what hands the move to the side that castles
        std::vector<std::string> lines;
        std::string move;
        std::string placement_after;  // "" when the move must be declined
    };
    const std::string white = "new\nforce\n";
    const std::vector<castling_case> cases = {
        {white, {"#", "Ke1", "Rh1", "c", "Ke8"}, "e1g1", "4k3/8/8/8/8/8/8/5RK1"},
        {white, {"#", "Ke1", "Ra1", "c", "Ke8"}, "e1c1", "4k3/8/8/8/8/8/8/2KR4"},
        {white, {"#", "Ke1", "Rg1", "c", "Ke8"}, "e1g1", ""},         // the rook is not on h1
        {white, {"#", "Ke1", "c", "Ke8", "Rh1"}, "e1g1", ""},         // the rook on h1 is Black's
        {white, {"#", "Ke1", "Ra1", "Rh1", "Ph2", "c", "Ke8"}, "e1c1", "4k3/8/8/8/8/8/7P/2KR3R"},
        {BLACK_TO_MOVE, {"#", "Ke1", "c", "Ke8", "Rh8"}, "e8g8", "5rk1/8/8/8/8/8/8/4K3"},
        {BLACK_TO_MOVE, {"#", "Ke1", "c", "Ke8", "Ra8"}, "e8c8", "2kr4/8/8/8/8/8/8/4K3"},
        {BLACK_TO_MOVE, {"#", "Ke1", "c", "Ke8", "Rb8"}, "e8c8", ""},  // the rook is not on a8
        {BLACK_TO_MOVE, {"#", "Ke1", "Ra8", "c", "Ke8"}, "e8c8", ""},  // the rook on a8 is White's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(edit_block(c.lines) + c.move);
        const std::string script = c.before + edit_block(c.lines) + "show\n" + c.move + "\nshow\nquit\n";
        const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
        const std::string before = run_engine({}, c.before + edit_block(c.lines) + "show\nquit\n", ENGINE_TIMEOUT).out;
        if (c.placement_after.empty())
            EXPECT_EQ(run.out, before + error_line(c.move) + before.substr(1));
        else
            EXPECT_EQ(run.out, before + diagram(c.placement_after));
    }
}

// "#" clears, "c" changes the colour placed, "x" empties a square, a piece line
// replaces what stood there; without "#" the block edits the game position. Blanks
// and a CR around a line do not matter.
TEST(Edit, SetUpLinesPlaceAndRemovePieces) {
    struct setup_case {
        std::vector<std::string> lines;
        std::string placement;
    };
    const std::vector<setup_case> cases = {
        {{"#", "Ke1", "c", "Ke8"}, "4k3/8/8/8/8/8/8/4K3"},
        {{}, START_PLACEMENT},
        {{"xd1", "xd8"}, "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR"},
        {{"xe4", "xh8"}, "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        {{"xb1", "Ne4", "c", "xg8", "Nd1"}, "rnbqkb1r/pppppppp/8/8/4N3/8/PPPPPPPP/R1BnKBNR"},
        {{"#", "Ke1", "Pe2", "Ne2", "c", "Ke8", "Qe2"}, "4k3/8/8/8/8/8/4q3/4K3"},
        {{"#", "ke1", "c", "Ke8", "qd8", "bA1"}, "3qk3/8/8/8/8/8/8/4K3"},  // "A1" is no square
        {{"#", "c", "c", "Ke1", "Qd1", "c", "Ke8", "c", "Rh1"}, "4k3/8/8/8/8/8/8/3QK2R"},
        {{"#", "Ke1", "xe1", "Kg1", "c", "Ke8", "xe8", "Kg8"}, "6k1/8/8/8/8/8/8/6K1"},
        {{"#\r", " Ke1", "Pe2 \r", "\tc\t", "Ke8\r", " xe2 "}, "4k3/8/8/8/8/8/8/4K3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(edit_block(c.lines));
        const engine_run run = run_engine({}, "new\nforce\n" + edit_block(c.lines) + "show\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, nl() + diagram(c.placement));
    }
}

// Inside a block every other line is ignored, answered with nothing, and does not
// end the block: not even "quit", "edit" or a command that would otherwise print.
TEST(Edit, OtherLinesInsideABlockAreIgnored) {
    const std::vector<std::string> ignored = {
        "",      "   ",     "\r",       "Pe9",      "Pi2",          "Pe0",  "Ze2",
        "Xe2",   "C",       "Pe2x",     "Pe",       "P e2",         "Pe2 Pe4", "Pe2Pe4",
        "e2e4",  "x",       "xe",       "xe22",     "#x",           "..",   ". .",
        "cc",    "c c",     "show",     "hint",     "go",           "new",  "white",
        "force", "undo",    "quit",     "edit",     "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1",
        "foo",   std::string(300, 'P'), std::string("P\0e2", 4),
    };
    std::string script = "new\nforce\nedit\n#\nKe1\n";
    for (const auto& line : ignored) script += line + "\n";
    script += "c\nKe8\n \t.\r\nshow\nquit\n";  // the closing line with blanks and a CR around it
    const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, nl() + diagram("4k3/8/8/8/8/8/8/4K3"));
}

// Each block starts placing White, whatever the last one ended with.
TEST(Edit, EveryBlockStartsPlacingWhite) {
    const engine_run run = run_engine(
        {}, "new\nforce\n" + edit_block({"c"}) + edit_block({"#", "Ke1", "c", "Ke8"}) + "show\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, nl() + diagram("4k3/8/8/8/8/8/8/4K3"));
}

// The set-up position starts a game of its own: no en-passant square, a history that
// "undo" cannot reach back beyond, the side to move kept.
TEST(Edit, TheSetUpPositionStartsAGameOfItsOwn) {
    const engine_run run =
        run_engine({}, "new\nforce\ne2e4\nedit\n.\nshow\nundo\nremove\nd2d4\ne7e5\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, nl() + diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR") + error_line("d2d4") +
                           diagram("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR", "e6"));
}

// The engine keeps its colour: it answers a move in the set-up position, and takes
// up Black there the way xboard starts it.
TEST(Edit, TheEnginePlaysOnFromTheSetUpPosition) {
    const engine_run answer =
        run_engine({}, "new\nsd 1\n" + edit_block({"#", "Ke1", "Pe2", "c", "Ke8"}) + "e2e4\nquit\n", ENGINE_TIMEOUT);
    auto moves = announced_moves(answer.out);
    ASSERT_EQ(moves.size(), 1u) << answer.out;
    EXPECT_EQ(moves[0].substr(0, 2), "e8");

    const engine_run as_black = run_engine(
        {}, BLACK_TO_MOVE + "sd 1\n" + edit_block({"#", "Ke1", "c", "Ke8", "Ph7"}) + "white\nblack\ngo\nquit\n",
        ENGINE_TIMEOUT);
    moves = announced_moves(as_black.out);
    ASSERT_EQ(moves.size(), 1u) << as_black.out;
    EXPECT_TRUE(moves[0].substr(0, 2) == "e8" || moves[0].substr(0, 2) == "h7") << moves[0];
}

// Input that ends inside a block ends the program as the end of the input always
// does, with nothing written.
TEST(Edit, ABlockCutOffByTheEndOfTheInputEndsTheProgramQuietly) {
    for (const std::string input : {"edit\n", "new\nforce\nedit\n#\nKe1\nc\nKe8\nshow\nquit\n", "edit\n#\nKe1"}) {
        SCOPED_TRACE(input);
        const engine_run run = run_engine({}, input, ENGINE_TIMEOUT);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, "\n");
    }
}
