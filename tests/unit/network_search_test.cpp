// The Strong style's search with the network: it searches and plays as with the
// fitted evaluation (legal lines, the position given back, mates found), and in
// debug builds every evaluation checks its accumulator against one computed from the
// position's pieces.
#include "search_support.h"
#include "strong/network/evaluation_choice.h"
#include "strong/network/network_evaluation.h"
#include "strong/strong_style.h"
#include "strong/threads.h"
#include "styles/styles.h"

namespace {

class NetworkSearch : public testing::Test {
protected:
    void SetUp() override {
        register_styles();
        set_current_style(strong::strong_style());
        mode = MODE_NONE;
        strong::evaluation_in_use = strong::evaluation_kind::network;
        strong::clear_search_state();
    }
    void TearDown() override { strong::evaluation_in_use = strong::evaluation_kind::fitted; }
};

TEST_F(NetworkSearch, SearchesGiveLegalLinesAndThePositionBack) {
    const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 4",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        load_position(fen);
        const std::string before = position_signature();
        const std::vector<printed_line> lines = think_to_depth(7);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
        EXPECT_EQ(position_signature(), before);
    }
}

TEST_F(NetworkSearch, MatesAndTheRulesKnowledgeHold) {
    load_position("7k/8/5K2/8/8/8/8/6R1 w - - 0 1");
    std::vector<printed_line> lines = think_to_depth(20);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().score, MATE_SCORE - 3);
    // The fifty-move counter takes its share, whatever the network: at 60 the score
    // keeps 140/200 of itself.
    load_position("8/8/3k4/8/8/3K4/3R4/8 w - - 0 1");
    const int fresh = strong::network_evaluate(game);
    load_position("8/8/3k4/8/8/3K4/3R4/8 w - - 60 90");
    EXPECT_EQ(strong::network_evaluate(game), fresh * 140 / 200);
    // No win with a lone knight, whatever the network thinks of it.
    load_position("8/8/3k4/8/8/8/1N6/4K3 w - - 0 1");
    EXPECT_EQ(strong::network_evaluate(game), 0);
    load_position("8/8/3k4/3p4/8/8/1N6/4K3 w - - 0 1");
    EXPECT_LE(strong::network_evaluate(game), 0);
}

}  // namespace
