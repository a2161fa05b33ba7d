// "white" and "black" hand the move to a colour in the middle of a game. The
// position must stay one the engine can play: the en-passant square of the other
// side goes, moves made before the change still take back as the colour that made
// them, and a change that would leave a king in check is refused.
#include "protocol/protocol_support.h"

namespace {
std::string run_script(const std::string& script) {
    const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(run.timed_out);
    return run.out;
}
}  // namespace

// After e2e4 the square e3 is Black's to take en passant; once White is to move
// it is no square of White's: d2e3 is no move, and the board is untouched.
TEST(SideChange, TheEnPassantSquareGoesWithTheChange) {
    EXPECT_EQ(run_script("force\ne2e4\nwhite\nshow\nd2e3\nshow\nquit\n"),
              "\n" + diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR") + error_line("d2e3") +
                  diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"));
    EXPECT_EQ(run_script("setboard rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 2\nblack\nforce\n"
                         "d7e6\nnew\nshow\nquit\n"),
              "\n" + error_line("d7e6") + diagram(START_PLACEMENT));
}

// Moves made before a change take back as the colour that made them: the captured
// piece returns to its own colour, a castling rook to its own corner.
TEST(SideChange, UndoAfterAChangeTakesBackTheMoverSMove) {
    EXPECT_EQ(run_script("force\ne2e4\nd7d5\ne4d5\nwhite\nundo\nshow\nquit\n"),
              "\n" + diagram("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR", "d6"));
    EXPECT_EQ(run_script("setboard 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1\nforce\ne1g1\nwhite\nundo\nshow\nquit\n"),
              "\n" + diagram("4k3/8/8/8/8/8/8/R3K2R"));
    EXPECT_EQ(run_script("setboard 8/P7/7k/8/8/8/8/K7 w - - 0 1\nforce\na7a8q\nwhite\nundo\nshow\nquit\n"),
              "\n" + diagram("8/P7/7k/8/8/8/8/K7"));
    // After the take-back White, who made the move, is to move again.
    EXPECT_EQ(run_script("force\ne2e4\nd7d5\ne4d5\nwhite\nforce\nundo\ne4d5\nshow\nquit\n"),
              "\n" + diagram("rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR"));
}

// Black in check may not give the move away: White would take the king.
TEST(SideChange, AChangeThatLeavesTheOtherKingInCheckIsRefused) {
    const std::string out = run_script("sd 1\nforce\ne2e4\nf7f6\nd1h5\nwhite\ngo\nquit\n");
    EXPECT_NE(out.find(ILLEGAL_POSITION), std::string::npos) << out;
    const auto moves = announced_moves(out);
    ASSERT_EQ(moves.size(), 1u) << out;
    EXPECT_EQ(moves[0], "g7g6") << "Black is still to move and must answer the check";
}
