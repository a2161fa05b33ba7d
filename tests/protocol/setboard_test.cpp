// "setboard": the positions the engine accepts, and the castling rights and
// en-passant squares it drops when the board cannot back them (the positions it
// refuses are in position_refusal_test.cpp).
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

// A position where e2e4 is legal, to see that moves are declined after a refusal.
const std::string PREVIOUS_PLACEMENT = "4k3/8/8/8/8/8/4P3/4K3";
const std::string PREVIOUS = PREVIOUS_PLACEMENT + " w - - 0 1";

std::string nl() { return "\n"; }

}  // namespace

TEST(Setboard, AcceptedPositionsAreShownAsGiven) {
    struct accepted_case {
        std::string line;
        std::string placement;
        std::string en_passant;
    };
    const std::vector<accepted_case> cases = {
        {"setboard " + START_FEN_TEXT, START_PLACEMENT, ""},
        {"setboard    \t  4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/8/8/8/NNNNNNNN/NNNNNNNK w - - 0 1", "4k3/8/8/8/8/8/NNNNNNNN/NNNNNNNK", ""},
        {"setboard 4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3", ""},
        {"setboard 4k3/8/8/8/8/8/8/4r1K1 w - - 0 1", "4k3/8/8/8/8/8/8/4r1K1", ""},  // White to move in check
        {"setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15 ;D2 66", "4k3/8/8/8/8/8/8/4K2R", ""},
        {"setboard 4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "4k3/8/8/3Pp3/8/8/8/4K3", "e6"},
        {"setboard 4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3", "e3"},
        // En-passant squares no double step can have left are dropped.
        {"setboard 4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "4k3/8/8/8/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/3Pp3/8/8/8/4K3 w - e3 0 1", "4k3/8/8/3Pp3/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/3Pp3/8/8/8/4K3 b - e6 0 1", "4k3/8/8/3Pp3/8/8/8/4K3", ""},
        {"setboard 4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", "4k3/8/4n3/3Pp3/8/8/8/4K3", ""},
        {"setboard 4k3/4n3/8/3Pp3/8/8/8/4K3 w - e6 0 1", "4k3/4n3/8/3Pp3/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", "4k3/8/8/3P4/8/8/8/4K3", ""},
        {"setboard 4k3/8/8/3Pp3/8/8/8/4K3 w - z9 0 1", "4k3/8/8/3Pp3/8/8/8/4K3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const engine_run run = run_engine({}, c.line + "\nshow\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, nl() + diagram(c.placement, c.en_passant));
    }
}

// Castling rights and en-passant squares the board does not back are dropped
// without a word: the moves they would allow are declined, the real ones played.
TEST(Setboard, RightsTheBoardCannotBackAreDroppedSilently) {
    struct move_case {
        std::string fen;
        std::string move;
        std::string placement_after;  // "" when the move must be declined
    };
    const std::vector<move_case> cases = {
        {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", "e1g1", ""},  // the rook is on g1, not h1
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "4k3/8/8/8/8/8/8/5RK1"},
        {"4k3/8/8/8/8/8/8/R2K4 w Q - 0 1", "e1c1", ""},  // the king is not on e1
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "4k3/8/8/8/8/8/8/2KR4"},
        {"4k3/8/8/8/8/8/8/1R2K2R w KQ - 0 1", "e1g1", "4k3/8/8/8/8/8/8/1R3RK1"},
        {"r3k3/8/8/8/8/8/8/4K3 b k - 0 1", "e8g8", ""},
        {"4k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", ""},
        {"4k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", "5rk1/8/8/8/8/8/8/4K3"},
        {"r3k2r/8/8/8/8/8/8/4K3 b - - 0 1", "e8c8", ""},  // no right given
        {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", "d5e6", ""},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", "4k3/8/4P3/8/8/8/8/4K3"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "4k3/8/8/8/8/4p3/8/4K3"},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - d6 0 1", "e5d6", ""},  // the pawn beside is White's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen + " " + c.move);
        const std::string placement_before = c.fen.substr(0, c.fen.find(' '));
        const engine_run run = run_engine({}, "setboard " + c.fen + "\n" + c.move + "\nshow\nquit\n", ENGINE_TIMEOUT);
        if (c.placement_after.empty())
            EXPECT_EQ(run.out, nl() + error_line(c.move) + diagram(placement_before));
        else
            EXPECT_EQ(run.out, nl() + diagram(c.placement_after));
    }
}

// The engine moves at once when the position given has its colour to move; in force
// mode it waits.
TEST(Setboard, ThePositionsSideToMoveDecidesWhetherTheEngineMoves) {
    const std::string black_to_move = "setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n";
    const std::string white_to_move = "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n";

    const engine_run engine_to_move = run_engine({}, "new\nsd 1\n" + black_to_move + "quit\n", ENGINE_TIMEOUT);
    const auto moves = announced_moves(engine_to_move.out);
    ASSERT_EQ(moves.size(), 1u) << engine_to_move.out;
    EXPECT_EQ(moves[0].substr(0, 2), "e8");
    EXPECT_EQ(count_search_lines(engine_to_move.out), 1) << "the depth setting stays";

    for (const std::string& script : {"new\nsd 1\n" + white_to_move, "new\nforce\nsd 1\n" + black_to_move,
                                     "sd 1\n" + black_to_move}) {
        SCOPED_TRACE(script);
        const engine_run waiting = run_engine({}, script + "quit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(waiting.out, "\n");
    }
}

// A new position starts a new game: "undo" cannot reach back beyond it.
TEST(Setboard, UndoDoesNotReachBackBeyondTheNewPosition) {
    const engine_run run =
        run_engine({}, "force\ne2e4\nsetboard " + PREVIOUS + "\nundo\nremove\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, nl() + diagram(PREVIOUS_PLACEMENT));
}
