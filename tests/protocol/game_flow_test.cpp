// The game around the loop: the opponent's moves, the engine's answers, the end of
// the game, and "hint", "undo" and "remove".
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

std::string nl() { return "\n"; }

const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
const std::string AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";

const std::vector<std::string> BLACK_START_MOVES = {"a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6",
                                                    "d7d5", "e7e6", "e7e5", "f7f6", "f7f5", "g7g6", "g7g5",
                                                    "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6"};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    for (const auto& entry : list)
        if (entry == item) return true;
    return false;
}

}  // namespace

TEST(GameFlow, TheEngineAnswersTheOpponentsFirstMove) {
    for (const char* setting : {"sd 2", "st 1"}) {
        SCOPED_TRACE(setting);
        const engine_run run = run_engine({}, std::string("xboard\nnew\n") + setting + "\ne2e4\nquit\n", ENGINE_TIMEOUT);
        const auto moves = announced_moves(run.out);
        ASSERT_EQ(moves.size(), 1u) << run.out;
        EXPECT_TRUE(contains(BLACK_START_MOVES, moves[0])) << moves[0];
        EXPECT_GE(count_search_lines(run.out), 1);
        EXPECT_EQ(split_lines(run.out).back(), "move " + moves[0]);
    }
}

TEST(GameFlow, InForceModeBothSidesMovesAreAcceptedSilently) {
    // Whatever follows the four square characters of a move that promotes nothing
    // is not looked at.
    const engine_run run = run_engine({}, "new\nforce\ne2e4\ne7e5 !?\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, nl() + diagram(AFTER_E4_E5, "e6"));
}

// A move the position does not allow draws the error line naming it and changes
// nothing.
TEST(GameFlow, MovesThePositionDoesNotAllowAreDeclined) {
    struct declined_case {
        std::string fen;
        std::string move;
        std::string en_passant = "";  // as "show" gives it
    };
    const std::vector<declined_case> cases = {
        {START_FEN_TEXT, "e2e5"},
        {START_FEN_TEXT, "e7e5"},   // not the side to move
        {START_FEN_TEXT, "e3e4"},   // no piece there
        {START_FEN_TEXT, "d1d3"},   // a blocked queen
        {START_FEN_TEXT, "e1g1"},   // castling through pieces
        {START_FEN_TEXT, "e9e4"},   // e9 reads as e1, and the king cannot go to e4
        {START_FEN_TEXT, " e2e4"},  // the move must start the line
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},  // the bishop is pinned
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2"},    // into check
        {"8/8/8/K1pP3r/8/8/8/4k3 w - c6 0 1", "d5c6", "c6"},  // en passant uncovers the king
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1"},  // castling out of check
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1c1"},
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1"},  // through the attacked f1
        {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", "e1g1"},  // onto the attacked g1
        {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "e1c1"},  // through the attacked d1
        {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8g8"},  // onto the attacked g8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen + " " + c.move);
        const std::string shown = diagram(c.fen.substr(0, c.fen.find(' ')), c.en_passant);
        const std::string first_word = c.move.substr(c.move.find_first_not_of(' '));
        const engine_run run =
            run_engine({}, "force\nsetboard " + c.fen + "\nshow\n" + c.move + "\nshow\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, nl() + shown + error_line(first_word) + shown);
    }
}

TEST(GameFlow, LegalCastlingMovesKingAndRook) {
    struct castling_case {
        std::string fen;
        std::string move;
        std::string placement_after;
    };
    const std::vector<castling_case> cases = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R"},
        // Only the king's passage matters: an attacked b1 does not stop the long castle.
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "1r2k3/8/8/8/8/8/8/2KR4"},
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1c1", "4k3/8/8/8/8/8/5r2/2KR3R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen + " " + c.move);
        const engine_run run =
            run_engine({}, "force\nsetboard " + c.fen + "\n" + c.move + "\nshow\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, nl() + diagram(c.placement_after));
    }
}

// The letter after the squares names the piece: q, r and b their pieces, anything
// else (n, no letter, a capital) a knight.
TEST(GameFlow, PromotionLettersChooseThePiece) {
    struct promotion_case {
        std::string move;
        std::string placement_after;
    };
    const std::string fen = "k2r4/4P3/8/8/8/8/8/4K3 w - - 0 1";
    const std::vector<promotion_case> cases = {
        {"e7e8q", "k2rQ3/8/8/8/8/8/8/4K3"}, {"e7e8r", "k2rR3/8/8/8/8/8/8/4K3"},
        {"e7e8b", "k2rB3/8/8/8/8/8/8/4K3"}, {"e7e8n", "k2rN3/8/8/8/8/8/8/4K3"},
        {"e7e8", "k2rN3/8/8/8/8/8/8/4K3"},  {"e7e8Q", "k2rN3/8/8/8/8/8/8/4K3"},
        {"e7e8k", "k2rN3/8/8/8/8/8/8/4K3"}, {"e7e8 q", "k2rN3/8/8/8/8/8/8/4K3"},
        {"e7d8q", "k2Q4/8/8/8/8/8/8/4K3"},  {"e7d8r", "k2R4/8/8/8/8/8/8/4K3"},
        {"e7d8", "k2N4/8/8/8/8/8/8/4K3"},
    };
    // Each promotion is taken back before the next: "undo" restores the pawn.
    std::string script = "force\nsetboard " + fen + "\n";
    std::string expected = "\n";
    for (const auto& c : cases) {
        script += c.move + "\nshow\nundo\n";
        expected += diagram(c.placement_after);
    }
    script += "show\nquit\n";
    expected += diagram("k2r4/4P3/8/8/8/8/8/4K3");
    const engine_run run = run_engine({}, script, ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, expected);

    const engine_run black = run_engine(
        {}, "force\nsetboard 4k3/8/8/8/8/8/4p3/K7 b - - 0 1\ne2e1q\nshow\nundo\ne2e1\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(black.out, nl() + diagram("4k3/8/8/8/8/8/8/K3q3") + diagram("4k3/8/8/8/8/8/8/K3n3"));
}

// The engine writes its promotion letter in the mover's case.
TEST(GameFlow, TheEnginesPromotionIsWrittenInTheMoversCase) {
    const engine_run white =
        run_engine({}, "force\nsd 2\nsetboard 8/4P3/8/8/8/8/k7/7K w - - 0 1\ngo\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(announced_moves(white.out), std::vector<std::string>{"e7e8Q"}) << white.out;
    EXPECT_NE(white.out.find(diagram("4Q3/8/8/8/8/8/k7/7K")), std::string::npos) << white.out;

    const engine_run black =
        run_engine({}, "force\nsd 2\nsetboard 7k/8/8/8/8/8/4p3/K7 b - - 0 1\ngo\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(announced_moves(black.out), std::vector<std::string>{"e2e1q"}) << black.out;
    EXPECT_NE(black.out.find(diagram("7k/8/8/8/8/8/8/K3q3")), std::string::npos) << black.out;
}

// A mate ends the game at once; every move offered after it is declined.
TEST(GameFlow, FoolsMateIsAnnouncedAndEndsTheGame) {
    const engine_run run =
        run_engine({}, "new\nforce\nf2f3\ne7e5\ng2g4\nd8h4\na2a3\ne1f2\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, nl() + "0-1 {Black mates}\n" + error_line("a2a3") + error_line("e1f2") +
                           diagram("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR"));
}

TEST(GameFlow, AWhiteMateIsAnnounced) {
    const engine_run run = run_engine({}, "force\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\na1a8\nquit\n",
                                      ENGINE_TIMEOUT);
    EXPECT_EQ(run.out, "\n1-0 {White mates}\n");
}

TEST(GameFlow, AStalematingMoveIsAnnounced) {
    for (const char* script : {"force\nsetboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1\ng6f7\n",
                                      "force\nsetboard k7/8/8/8/8/8/2q5/7K b - - 0 1\nc2f2\n"}) {
        SCOPED_TRACE(script);
        const engine_run run = run_engine({}, std::string(script) + "quit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, "\n1/2-1/2 {Stalemate}\n");
    }
}

// Mated, the engine searches once, finds nothing to play and stops: it writes no
// move and waits for commands again.
TEST(GameFlow, AMatedEngineSearchesOnceAndStops) {
    const engine_run run =
        run_engine({}, "new\nsd 3\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\na1a8\nshow\nquit\n", ENGINE_TIMEOUT);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 12u) << run.out;
    EXPECT_EQ(lines[1], "1-0 {White mates}");
    EXPECT_TRUE(is_search_line(lines[2])) << lines[2];
    EXPECT_NE(lines[2].find(" -100000 "), std::string::npos) << lines[2];
    EXPECT_EQ(run.out.substr(run.out.size() - 73), diagram("R5k1/5ppp/8/8/8/8/8/6K1"));
}

// Stalemated, the engine searches to its depth, every depth scoring 0, and plays no
// move.
TEST(GameFlow, AStalematedEngineSearchesAndPlaysNoMove) {
    const engine_run run =
        run_engine({}, "new\nsd 2\nsetboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1\ng6f7\nquit\n", ENGINE_TIMEOUT);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[1], "1/2-1/2 {Stalemate}");
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(is_search_line(lines[i])) << lines[i];
        EXPECT_EQ(lines[i].substr(3, 6), "     0") << lines[i];
    }
}

// The engine plays the mate it has and announces it.
TEST(GameFlow, TheEngineMatesAndAnnouncesIt) {
    struct mate_case {
        std::string fen;
        std::string move;
        std::string result;
    };
    const std::vector<mate_case> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1-0 {White mates}"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", "0-1 {Black mates}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const engine_run run = run_engine({}, "force\nsd 2\nsetboard " + c.fen + "\ngo\nquit\n", ENGINE_TIMEOUT);
        const auto lines = split_lines(run.out);
        ASSERT_GE(lines.size(), 3u) << run.out;
        EXPECT_EQ(lines[lines.size() - 2], "move " + c.move);
        EXPECT_EQ(lines.back(), c.result);
    }
}

TEST(GameFlow, UndoAndRemoveNeedMovesToTakeBack) {
    struct take_back_case {
        std::string moves;
        std::string command;
        std::string placement;
        std::string en_passant;
    };
    const std::vector<take_back_case> cases = {
        {"", "undo", START_PLACEMENT, ""},
        {"", "remove", START_PLACEMENT, ""},
        {"e2e4\n", "remove", AFTER_E4, "e3"},
        {"e2e4\n", "undo", START_PLACEMENT, ""},
        {"e2e4\ne7e5\n", "remove", START_PLACEMENT, ""},
        {"e2e4\ne7e5\n", "undo", AFTER_E4, "e3"},
        {"e2e4\ne7e5\ng1f3\n", "remove", AFTER_E4, "e3"},
        {"e2e4\ne7e5\n", "undo\nundo\nundo", START_PLACEMENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves + c.command);
        const engine_run run = run_engine({}, "force\n" + c.moves + c.command + "\nshow\nquit\n", ENGINE_TIMEOUT);
        EXPECT_EQ(run.out, nl() + diagram(c.placement, c.en_passant));
    }
}

// "undo" that leaves the engine's colour to move makes it move again at once.
TEST(GameFlow, UndoOfTheEnginesMoveMakesItMoveAgain) {
    const engine_run run = run_engine({}, "new\nsd 1\ne2e4\nundo\nquit\n", ENGINE_TIMEOUT);
    const auto moves = announced_moves(run.out);
    ASSERT_EQ(moves.size(), 2u) << run.out;
    EXPECT_TRUE(contains(BLACK_START_MOVES, moves[0])) << moves[0];
    EXPECT_TRUE(contains(BLACK_START_MOVES, moves[1])) << moves[1];
}

// "remove" takes back a move of each side and leaves the opponent to move.
TEST(GameFlow, RemoveLeavesTheOpponentToMove) {
    const engine_run run = run_engine({}, "new\nsd 1\ne2e4\nremove\nshow\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(announced_moves(run.out).size(), 1u) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - 73), diagram(START_PLACEMENT));
}

TEST(GameFlow, HintNamesALegalMoveAndLeavesThePosition) {
    const engine_run run = run_engine({}, "force\nsd 2\ne2e4\nhint\nshow\ne7e5\nshow\nquit\n", ENGINE_TIMEOUT);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 1u + 2u + 1u + 10u + 10u) << run.out;
    EXPECT_TRUE(is_search_line(lines[1]) && is_search_line(lines[2])) << run.out;
    ASSERT_EQ(lines[3].rfind("Hint: ", 0), 0u) << lines[3];
    EXPECT_TRUE(contains(BLACK_START_MOVES, lines[3].substr(6))) << lines[3];
    EXPECT_EQ(without_search_lines(run.out),
              nl() + lines[3] + "\n" + diagram(AFTER_E4, "e3") + diagram(AFTER_E4_E5, "e6"));
    EXPECT_TRUE(announced_moves(run.out).empty());
}

// The hint is the move the engine would play.
TEST(GameFlow, HintIsTheEnginesOwnChoice) {
    const engine_run run =
        run_engine({}, "force\nsd 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nhint\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(split_lines(run.out).back(), "Hint: a1a8");
}

// Mated or stalemated, there is no move to hint: the search lines only.
TEST(GameFlow, HintWithoutALegalMoveWritesNoHint) {
    const engine_run run =
        run_engine({}, "force\nsd 2\nsetboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\nhint\nquit\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.out.find("Hint"), std::string::npos) << run.out;
    EXPECT_EQ(count_search_lines(run.out), 1);
}

// A search cut off before it recorded any root move still plays, or hints, a legal
// move. Twenty-eight queens make a capture search that outlasts the 4096 nodes a
// spent budget allows; the opening position shows the ordinary case.
TEST(GameFlow, ASearchCutOffEarlyStillNamesALegalMove) {
    REQUIRE_STOCKFISH(stockfish);
    const std::vector<std::string> fens = {"QQQqQq1R/p2Q4/2KQq1QQ/qQ2Q3/4Qq1q/Q1N1Q1qk/4pqqq/2qbq3 w - - 0 1",
                                           START_FEN_TEXT};
    const auto legal = stockfish_divides(stockfish, {"position fen " + fens[0], "position fen " + fens[1]}, 1);
    ASSERT_EQ(legal.size(), 2u);
    for (std::size_t i = 0; i < fens.size(); ++i) {
        for (const char* setting : {"st 0", "time 100"}) {
            SCOPED_TRACE(fens[i] + " " + setting);
            const std::string setup = "force\nsetboard " + fens[i] + "\n" + setting + "\n";
            const engine_run played = run_engine({}, setup + "go\nquit\n", ENGINE_TIMEOUT);
            const auto moves = announced_moves(played.out);
            ASSERT_EQ(moves.size(), 1u) << played.out;
            EXPECT_EQ(legal[i].count(moves[0]), 1u) << moves[0];

            const engine_run hinted = run_engine({}, setup + "hint\nquit\n", ENGINE_TIMEOUT);
            const std::string last = split_lines(hinted.out).back();
            ASSERT_EQ(last.rfind("Hint: ", 0), 0u) << hinted.out;
            EXPECT_EQ(legal[i].count(last.substr(6)), 1u) << last;
        }
    }
}

// With no legal move there is nothing to fall back on, whatever the budget: a mated
// or stalemated engine still plays nothing and stops.
TEST(GameFlow, WithoutALegalMoveTheEngineStaysSilentWhateverTheBudget) {
    for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/8/8/8/8/8/K7 b - - 0 1"}) {
        for (const char* setting : {"st 0", "time 100", "sd 0"}) {
            SCOPED_TRACE(std::string(fen) + " " + setting);
            const engine_run run = run_engine(
                {}, std::string("force\n") + setting + "\nsetboard " + fen + "\ngo\nhint\nshow\nquit\n", ENGINE_TIMEOUT);
            EXPECT_TRUE(announced_moves(run.out).empty()) << run.out;
            EXPECT_EQ(run.out.find("Hint"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(diagram(std::string(fen).substr(0, std::string(fen).find(' ')))), std::string::npos)
                << run.out;
        }
    }
}
