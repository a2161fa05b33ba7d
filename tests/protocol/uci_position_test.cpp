// UCI "position": start positions, the moves played on them, whole commands refused,
// and games of any length.
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

const std::string START_FEN_AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

}  // namespace

// Each command against the FEN of the position it reaches, rights, en-passant square
// and clocks included.
TEST(UciPosition, MovesArePlayedOnTheStartPosition) {
    struct position_case {
        std::string command;
        std::string fen;
    };
    const std::vector<position_case> cases = {
        {"position startpos", START_FEN_TEXT},
        {"position startpos moves", START_FEN_TEXT},
        {"position startpos moves e2e4", START_FEN_AFTER_E4},
        {"position   startpos\tmoves  e2e4  ", START_FEN_AFTER_E4},
        {"position fen " + START_FEN_TEXT + " moves e2e4", START_FEN_AFTER_E4},
        {"position startpos moves g1f3 g8f6 f3g1 f6g8", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4 3"},
        // Castling on both wings; the rooks go with the kings and the rights with them.
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves a1a8", "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 1"},
        // En passant: the pawn beside the capturing pawn goes.
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
        {"position fen 4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1 moves d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - - 0 2"},
        // Promotions, the piece named in lower case, with and without a capture.
        {"position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8q", "4Q3/6k1/8/8/8/8/8/4K3 b - - 0 1"},
        {"position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8n", "4N3/6k1/8/8/8/8/8/4K3 b - - 0 1"},
        {"position fen 4k3/8/8/8/8/8/p7/1R2K3 b - - 3 9 moves a2b1r", "4k3/8/8/8/8/8/8/1r2K3 w - - 0 10"},
        // A FEN without its move counters counts from move 1.
        {"position fen 4k3/8/8/8/8/8/8/4K3 b - -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    std::vector<std::string> commands;
    for (const auto& c : cases) {
        commands.push_back(c.command);
        commands.push_back("d");
    }
    const auto lines = uci_exchange(commands);
    EXPECT_TRUE(lines_starting(lines, "info string").empty());
    const auto fens = shown_fens(lines);
    ASSERT_EQ(fens.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fens[i], cases[i].fen) << cases[i].command;
}

// A position command with anything wrong in it is refused whole: one info string
// line, the previous position kept, and every "go" answers "bestmove 0000" until a
// position is accepted again.
TEST(UciPosition, RefusedCommandsKeepThePreviousPositionAndBlockTheSearch) {
    const std::string previous = "position startpos moves d2d4";
    const std::string previous_fen = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1";
    const std::vector<std::string> refused = {
        "position",
        "position foo",
        "position startpos foo",
        "position startpos e2e4",
        "position fen",
        "position fen moves e2e4",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",                   // no kings
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",  // no side to move
        "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",              // the side not to move in check
        "position fen 4k3/8/8/8/8/8/8/P3K3 w - - 0 1",               // a pawn on the first rank
        "position startpos moves e2e5",
        "position startpos moves e7e5",  // not the side to move
        "position startpos moves e2e4 e2e4",
        "position startpos moves e2e4 e7e5 e1g1",  // castling through pieces
        "position startpos moves e2",
        "position startpos moves e2e4x",
        "position startpos moves E2E4",
        "position startpos moves e2e4q",  // a letter on a move that promotes nothing
        "position startpos moves e0e4",
        "position startpos moves e2e4 moves e7e5",
        "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8",   // a promotion must name its piece
        "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8k",
        "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8Q",
        "position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3",  // the bishop is pinned
        "position fen 4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1 moves e1g1",  // castling out of check
        "position fen 4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1 moves e1g1",  // castling into check
        "position fen 8/8/8/K1pP3r/8/8/8/4k3 w - c6 0 1 moves d5c6",   // en passant uncovers the king
    };
    for (const auto& command : refused) {
        SCOPED_TRACE(command);
        const auto lines = uci_exchange({previous, command, "d", "go depth 2", "go movetime 50", "go infinite", "stop",
                                         "position startpos", "go depth 1"});
        const auto messages = lines_starting(lines, "info string");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(starts_with(messages[0], "info string position refused: ")) << messages[0];
        EXPECT_EQ(shown_fens(lines), std::vector<std::string>{previous_fen});
        const auto moves = best_moves(lines);
        ASSERT_EQ(moves.size(), 4u);
        EXPECT_EQ(moves[0], "0000");
        EXPECT_EQ(moves[1], "0000");
        EXPECT_EQ(moves[2], "0000");
        EXPECT_TRUE(is_start_position_move(moves[3])) << moves[3];
    }
}

// A line too long to hold is refused as a whole, and the engine goes on.
TEST(UciPosition, AnOverlongLineIsRefused) {
    std::string moves;
    while (moves.size() < (1u << 21)) moves += " g1f3 g8f6 f3g1 f6g8";
    const auto lines = uci_exchange({"position startpos moves e2e4", "position startpos moves" + moves, "d"});
    EXPECT_EQ(lines_starting(lines, "info string"), std::vector<std::string>{"info string line too long, ignored"});
    EXPECT_EQ(shown_fens(lines), std::vector<std::string>{START_FEN_AFTER_E4});
}

// A game of any length can be given, and the search from its last position keeps
// all its room: after 1,000 plies of knights going out and back, the engine searches
// exactly as it does from the start position.
TEST(UciPosition, AThousandPlyGameLeavesTheSearchItsFullRoom) {
    std::string game = "position startpos moves";
    for (int i = 0; i < 250; ++i) game += " g1f3 g8f6 f3g1 f6g8";
    const auto long_game = uci_exchange({game, "d", "go depth 6"});
    EXPECT_EQ(shown_fens(long_game),
              std::vector<std::string>{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1000 501"});
    const auto fresh = uci_exchange({"position startpos", "go depth 6"});
    const auto long_infos = depth_reports(long_game);
    const auto fresh_infos = depth_reports(fresh);
    ASSERT_EQ(long_infos.size(), 6u);
    ASSERT_EQ(fresh_infos.size(), 6u);
    for (std::size_t i = 0; i < fresh_infos.size(); ++i) {
        EXPECT_EQ(info_value(long_infos[i], "nodes"), info_value(fresh_infos[i], "nodes")) << long_infos[i];
        EXPECT_EQ(long_infos[i].substr(long_infos[i].find(" pv ")), fresh_infos[i].substr(fresh_infos[i].find(" pv ")));
    }
    EXPECT_EQ(best_moves(long_game), best_moves(fresh));
}
