// A position the engine cannot play, whether "setboard" gives it or an "edit" block
// sets it up, is refused whole: the previous position stays on the board, the
// engine's colour is taken away, and every move and every search is declined until
// "new" or the next position accepted.
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

std::string nl() { return "\n"; }

// A position where e2e4 is legal, to see that moves are declined after a refusal.
const std::string PREVIOUS_PLACEMENT = "4k3/8/8/8/8/8/4P3/4K3";
const std::string PREVIOUS = PREVIOUS_PLACEMENT + " w - - 0 1";

std::string setboard(const std::string& text) { return "setboard" + text + "\n"; }

}  // namespace

TEST(PositionRefusal, ARefusedPositionLeavesThePreviousOneAndBlocksPlayUntilNew) {
    const std::vector<std::string> refused = {
        setboard(""),
        setboard(" "),
        setboard(" garbage"),
        setboard(" rnbqkbnr/pppppppp/8/8"),
        setboard(" rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"),     // no side to move
        setboard(" rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR "),    // nor after the blank
        setboard(" rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1"),  // a rank of 7
        setboard(" 4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"),                 // 9 ranks
        setboard(" 4k4/8/8/8/8/8/8/4K3 w - - 0 1"),                   // a rank of 9 squares
        setboard(" 4k3/8/8/8/8/8/8/4K2RR w - - 0 1"),                 // a rank of 9 squares
        setboard(" 4k3/8/8/8/8/8/8/8 w - - 0 1"),                     // no White king
        setboard(" 8/8/8/8/8/8/8/4K3 w - - 0 1"),                     // no Black king
        setboard(" 4k3/8/8/8/8/8/8/3KK3 w - - 0 1"),                  // two White kings
        setboard(" 3kk3/8/8/8/8/8/8/4K3 w - - 0 1"),                  // two Black kings
        setboard(" 4k3/8/8/8/8/N7/NNNNNNNN/NNNNNNNK w - - 0 1"),      // 17 White pieces
        setboard(" nnnnnnnk/nnnnnnnn/n7/8/8/8/8/4K3 w - - 0 1"),      // 17 Black pieces
        setboard(" 4k3/8/8/8/8/8/8/P3K3 w - - 0 1"),                  // a pawn on the 1st rank
        setboard(" 4k3/8/8/8/8/8/8/p3K3 w - - 0 1"),
        setboard(" P3k3/8/8/8/8/8/8/4K3 w - - 0 1"),                  // a pawn on the 8th rank
        setboard(" p3k3/8/8/8/8/8/8/4K3 b - - 0 1"),
        setboard(" 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"),                 // Black, not to move, in check
        setboard(" 4k3/4r3/8/8/8/8/8/4K3 b - - 0 1"),                 // White, not to move, in check
        setboard(" 8/8/8/8/8/8/3k4/4K3 w - - 0 1"),                   // kings side by side
        // An "edit" block is refused at its "." for the same faults.
        edit_block({"#"}),
        edit_block({"#", "c", "Ke8"}),                                // no White king
        edit_block({"#", "Ke1"}),                                     // no Black king
        edit_block({"#", "Ke1", "Kd1", "c", "Ke8"}),                  // two White kings
        edit_block({"#", "Ke1", "c", "Ke8", "Kd8"}),                  // two Black kings
        edit_block({"#", "Ke1", "Pa1", "c", "Ke8"}),                  // a pawn on the 1st rank
        edit_block({"#", "Ke1", "c", "Ke8", "Pa8"}),                  // a pawn on the 8th rank
        edit_block({"#", "Ke1", "Re2", "c", "Ke8"}),                  // Black, not to move, in check
        edit_block({"#", "Ke1", "c", "Ke2"}),                         // kings side by side
        edit_block({"#", "Ke1", "Na2", "Nb2", "Nc2", "Nd2", "Ne2", "Nf2", "Ng2", "Nh2", "Na3", "Nb3", "Nc3",
                    "Nd3", "Ne3", "Nf3", "Ng3", "Nh3", "c", "Ke8"}),  // 17 White pieces
    };
    for (const auto& setup : refused) {
        SCOPED_TRACE(setup);
        const std::string script = "new\nsd 1\nsetboard " + PREVIOUS + "\n" + setup +
                                   "show\ne2e4\ngo\nhint\nundo\nremove\nshow\nnew\nforce\ne2e4\nshow\nquit\n";
        const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, nl() + ILLEGAL_POSITION + diagram(PREVIOUS_PLACEMENT) + error_line("e2e4") +
                               diagram(PREVIOUS_PLACEMENT) +
                               diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "e3"));
    }
}

// After a refusal the engine does not take up its colour again by itself, but the
// next accepted position, by either command, lets play go on.
TEST(PositionRefusal, AnAcceptedPositionEndsTheRefusal) {
    const std::string refused_setboard = setboard(" garbage");
    const std::string refused_block = edit_block({"#"});
    const std::string accepted_setboard = setboard(" " + PREVIOUS);
    const std::string accepted_block = edit_block({"#", "Ke1", "Pe2", "c", "Ke8"});
    const struct {
        std::string refused;
        std::string accepted;
    } cases[] = {
        {refused_setboard, accepted_setboard},
        {refused_block, accepted_block},
        {refused_setboard, accepted_block},
        {refused_block, accepted_setboard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused + c.accepted);
        const std::string script = "new\nsd 1\n" + c.refused + "e2e4\n" + c.accepted + "e2e4\nshow\ngo\nquit\n";
        const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
        const auto moves = announced_moves(run.out);
        ASSERT_EQ(moves.size(), 1u) << run.out;
        EXPECT_EQ(without_search_lines(run.out), nl() + ILLEGAL_POSITION + error_line("e2e4") +
                                                     diagram("4k3/8/8/8/4P3/8/8/4K3", "e3") + "move " + moves[0] +
                                                     "\n");
        EXPECT_EQ(moves[0].substr(0, 2), "e8");
    }
}
