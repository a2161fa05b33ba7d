// Chess960 through both protocols, as GUIs play it: UCI_Chess960 with castling as the
// king taking its own rook, protocol 2's "variant fischerandom" with X-FEN and
// Shredder-FEN setboard and castling as O-O and O-O-O, and the Classic style's
// refusal.
#include <string>
#include <vector>

#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

const std::vector<std::string> STRONG = {"--style", "strong"};
const std::string CHESS960_ON = "setoption name UCI_Chess960 value true";

// White castles in place with the rook from h1 to f1, and it is mate.
const std::string MATE_BY_CASTLING = "4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1";

struct castling_case {
    const char* position;  // the words after "position"
    const char* after;     // the FEN "d" shows once the moves are played
};

}  // namespace

TEST(Chess960Uci, CastlingWrittenAsTheKingTakingItsRookIsPlayedOnAnyStartFiles) {
    const castling_case cases[] = {
        // The king castles onto its own rook's square; the b rook's right stays.
        {"fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1 moves e1g1",
         "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b kq - 1 1"},
        // The kings stay on g1 and g8, the rooks go from h1 to f1 and h8 to f8.
        {"fen 2r3kr/8/8/8/8/8/8/2R3KR w HChc - 0 1 moves g1h1 g8h8",
         "2r2rk1/8/8/8/8/8/8/2R2RK1 w - - 2 2"},
        // The king beside its a rook.
        {"fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1", "rk5r/8/8/8/8/8/8/2KR3R b kq - 1 1"},
        // Both rooks already on their castled squares.
        {"fen 3rkr2/3p1p2/8/8/8/8/3P1P2/3RKR2 w FDfd - 0 1 moves e1d1 e8f8",
         "3r1rk1/3p1p2/8/8/8/8/3P1P2/2KR1R2 w - - 2 2"},
        // X-FEN's file letter names the inner of two rooks on a side.
        {"fen r3k1rr/8/8/8/8/8/8/RR2K2R w BHag - 0 1 moves e1b1", "r3k1rr/8/8/8/8/8/8/R1KR3R b gq - 1 1"},
        // Standard chess in Chess960 mode: the king takes its h rook.
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
    };
    for (const castling_case& c : cases) {
        SCOPED_TRACE(c.position);
        const auto lines = uci_exchange({CHESS960_ON, std::string("position ") + c.position, "d"}, ENGINE_TIMEOUT, STRONG);
        EXPECT_EQ(lines_starting(lines, "info string"), std::vector<std::string>{});
        EXPECT_EQ(shown_fens(lines), std::vector<std::string>{c.after});
    }
}

TEST(Chess960Uci, CastlingThatIsNotThereIsRefused) {
    const char* refused[] = {
        // In Chess960 mode e1g1 is a king step, which the king cannot make.
        "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
        // The c1 bishop stands on the king's path.
        "fen 2r3kr/8/8/8/8/8/8/2RB2KR w HChc - 0 1 moves g1c1",
        // The king would pass f1, which the a6 bishop attacks.
        "fen 4k3/8/b7/8/8/8/8/1R2K1R1 w G - 0 1 moves e1g1",
        // Black's king would pass f8, which the rook just castled to f1 attacks.
        "fen 2r3kr/8/8/8/8/8/8/2R3KR w HChc - 0 1 moves g1h1 g8c8",
        // The queen-side rook stands on its castled square d1, which the d8 rook
        // attacks: the king may not pass it.
        "fen 3rkr2/8/8/8/8/8/8/3RKR2 w FDfd - 0 1 moves e1d1",
        // Once the king has moved there is no castling.
        "fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1c1 b8c8 c1b1 c8b8 b1a1",
    };
    for (const char* position : refused) {
        SCOPED_TRACE(position);
        const auto lines = uci_exchange({CHESS960_ON, std::string("position ") + position}, ENGINE_TIMEOUT, STRONG);
        ASSERT_EQ(lines_starting(lines, "info string").size(), 1u);
        EXPECT_NE(lines_starting(lines, "info string")[0].find("illegal move"), std::string::npos);
    }
}

TEST(Chess960Uci, TheBestMoveAndTheLineWriteCastlingAsTheKingTakingItsRook) {
    const auto lines = uci_exchange({CHESS960_ON, "position fen " + MATE_BY_CASTLING, "go depth 4",
                                     "position fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "go depth 3 searchmoves b1a1"},
                                    ENGINE_TIMEOUT, STRONG);
    EXPECT_EQ(best_moves(lines), (std::vector<std::string>{"g1h1", "b1a1"}));
    bool mate_line = false;
    for (const auto& line : depth_reports(lines))
        mate_line = mate_line || line.find("score mate 1 ") != std::string::npos;
    EXPECT_TRUE(mate_line);
    for (const auto& line : depth_reports(lines)) EXPECT_EQ(line.find(" g1g1"), std::string::npos) << line;
}

TEST(Chess960Uci, TheClassicStyleRefusesChess960AndTheStrongStyleKeepsItWhileItIsOn) {
    const std::string refusal =
        "the Classic style plays standard chess only; choose the Strong style for Chess960";
    const auto classic = uci_exchange({CHESS960_ON, "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "d"});
    EXPECT_EQ(lines_starting(classic, "info string"),
              std::vector<std::string>{"info string option UCI_Chess960: " + refusal + "; it stays false"});
    EXPECT_EQ(shown_fens(classic),
              std::vector<std::string>{"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"});

    const auto strong = uci_exchange({CHESS960_ON, "setoption name Style value Classic", "setoption name UCI_Chess960 value false",
                                      "setoption name Style value Classic", CHESS960_ON},
                                     ENGINE_TIMEOUT, STRONG);
    EXPECT_EQ(lines_starting(strong, "info string"),
              (std::vector<std::string>{"info string option Style: " + refusal + "; UCI_Chess960 is on, the style is unchanged",
                                        "info string option UCI_Chess960: " + refusal + "; it stays false"}));
}

TEST(Chess960Protocol2, FischerandomTakesShredderFenAndXboardsCastling) {
    // White castles king side onto its g1 rook's square, Black queen side; White's
    // queen-side right went with its king. Then X-FEN, and the king taking its rook.
    const engine_run run = run_engine(STRONG, PROTOCOL2_START + 
        "new\nvariant fischerandom\nsetboard 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1\n"
        "force\nusermove O-O\nusermove O-O-O\nusermove O-O-O\n"
        "setboard rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1\nusermove b1a1\nusermove b8a8\nusermove c1a1\n"
        "new\nusermove O-O\n", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(after_features(run.out), "Illegal move: O-O-O\nIllegal move: c1a1\nIllegal move: O-O\n");
}

TEST(Chess960Protocol2, TheEngineCastlesAsOOAndMates) {
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    const std::vector<std::string> answers =
        exchange(engine, {"new", "variant fischerandom", "force", "setboard " + MATE_BY_CASTLING, "sd 3", "go"});
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[answers.size() - 2], "move O-O");
    EXPECT_EQ(answers.back(), "1-0 {White mates}");
    quit_protocol2(engine);
}

TEST(Chess960Protocol2, TheClassicStyleRefusesFischerandom) {
    const std::string refusal =
        "the Classic style plays standard chess only; choose the Strong style for Chess960";
    EXPECT_EQ(protocol2_script("new\nvariant fischerandom\n"),
              "telluser " + refusal + "\nError (" + refusal + "): variant fischerandom\n");
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"new", "variant fischerandom", "option Style=Classic"}),
              (std::vector<std::string>{"telluser " + refusal, "Error (" + refusal + "): option Style=Classic"}));
    quit_protocol2(engine);
}
