// The Strong style's levels: the choice among the root lines (only lines within the
// level's margin, the best the likelier the higher the level, the same choice for
// the same seed), the node budget that grows with the level, and a levelled search
// that keeps to its budget and never gives material away.
#include <set>
#include <string>
#include <vector>

#include "search_support.h"
#include "strong/level.h"
#include "strong/strong_style.h"
#include "strong/threads.h"
#include "styles/styles.h"

namespace {

std::vector<search_line> lines_scored(const std::vector<int>& scores) {
    std::vector<search_line> lines(scores.size());
    for (std::size_t k = 0; k < scores.size(); ++k) lines[k].score = scores[k];
    return lines;
}

constexpr int SEEDS = 2000;

// The highest level below full strength.
constexpr int TOP_LEVEL = strong::FULL_STRENGTH_ELO - 1;

// How often each line is chosen over SEEDS seeds.
std::vector<int> choices(const std::vector<int>& scores, int elo) {
    const std::vector<search_line> lines = lines_scored(scores);
    std::vector<int> counts(scores.size(), 0);
    for (int seed = 0; seed < SEEDS; ++seed)
        ++counts[strong::choose_level_line(lines.data(), static_cast<int>(lines.size()), elo, seed)];
    return counts;
}

}  // namespace

// The lines a level may choose: those within its margin of the best, each of them
// sometimes; never a line past the margin, nor a line that throws a mate away.
TEST(StrengthLevel, OnlyLinesWithinTheMarginAreChosenAndEachOfThemSometimes) {
    const int wide = strong::level_margin(strong::LOWEST_LEVEL_ELO);
    const int narrow = strong::level_margin(1700);
    ASSERT_GT(wide, narrow);
    struct choice_case {
        std::vector<int> scores;
        int elo;
        std::set<int> chosen;  // the lines chosen at least once
    };
    const std::vector<choice_case> cases = {
        {{25}, strong::LOWEST_LEVEL_ELO, {0}},
        {{40, 35, 30, 20}, strong::LOWEST_LEVEL_ELO, {0, 1, 2, 3}},
        {{40, 39, 39, 38}, TOP_LEVEL, {0, 1, 2, 3}},
        {{100, 100 - wide, 100 - wide - 1, -800}, strong::LOWEST_LEVEL_ELO, {0, 1}},
        {{0, -narrow, -narrow - 1}, 1700, {0, 1}},
        {{0, -narrow}, TOP_LEVEL, {0}},
        {{0, -wide}, TOP_LEVEL, {0}},
        // An Elo below the range plays as the lowest level.
        {{0, -wide}, -9000, {0, 1}},
        {{0, -wide - 1}, -9000, {0}},
        {{MATE_SCORE - 5, MATE_SCORE - 7, 600, 500}, strong::LOWEST_LEVEL_ELO, {0, 1}},
        {{-MATE_SCORE + 8, -MATE_SCORE + 6}, strong::LOWEST_LEVEL_ELO, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.scores) + " at " + std::to_string(c.elo));
        const std::vector<int> counts = choices(c.scores, c.elo);
        std::set<int> chosen;
        for (std::size_t k = 0; k < counts.size(); ++k)
            if (counts[k] > 0) chosen.insert(static_cast<int>(k));
        EXPECT_EQ(chosen, c.chosen);
    }
}

// The higher the level, the more often the best line, and the less often a worse one;
// the best is always the likeliest.
TEST(StrengthLevel, TheBestLineIsTheLikelierTheHigherTheLevel) {
    const std::vector<int> scores = {30, 24, 18, 12};
    int best_before = 0;
    int worst_before = SEEDS;
    for (int elo = strong::LOWEST_LEVEL_ELO; elo <= TOP_LEVEL; elo += 200) {
        SCOPED_TRACE(elo);
        const std::vector<int> counts = choices(scores, elo);
        EXPECT_GT(counts[0], best_before);
        EXPECT_LE(counts[3], worst_before);
        for (std::size_t k = 1; k < counts.size(); ++k) EXPECT_GT(counts[0], counts[k]);
        best_before = counts[0];
        worst_before = counts[3];
    }
}

// The same seed, the same choice: a levelled game can be played again.
TEST(StrengthLevel, TheSameSeedMakesTheSameChoice) {
    const std::vector<search_line> lines = lines_scored({20, 15, 10, 5});
    std::set<int> chosen;
    for (std::uint64_t seed : {0ULL, 1ULL, 77ULL, 0xffffffffffffffffULL}) {
        const int first = strong::choose_level_line(lines.data(), 4, 1500, seed);
        for (int again = 0; again < 3; ++again) EXPECT_EQ(strong::choose_level_line(lines.data(), 4, 1500, seed), first);
        chosen.insert(first);
    }
    EXPECT_GT(chosen.size(), 1u);
}

// The node budget grows with the level up to full strength, which has none, and an
// Elo below the range gets the lowest level's.
TEST(StrengthLevel, TheNodeBudgetGrowsWithTheLevelUpToFullStrength) {
    for (int elo = strong::LOWEST_LEVEL_ELO; elo + 50 <= TOP_LEVEL; elo += 50) {
        SCOPED_TRACE(elo);
        EXPECT_LT(strong::level_nodes(elo), strong::level_nodes(elo + 50));
        EXPECT_GE(strong::level_margin(elo), strong::level_margin(elo + 50));
        EXPECT_FALSE(strong::level_is_full_strength(elo));
    }
    EXPECT_EQ(strong::level_nodes(0), strong::level_nodes(strong::LOWEST_LEVEL_ELO));
    EXPECT_GE(strong::level_nodes(strong::LOWEST_LEVEL_ELO), 100u);
    EXPECT_LT(strong::level_nodes(TOP_LEVEL), NO_NODE_LIMIT);
    for (int elo : {strong::FULL_STRENGTH_ELO, strong::HIGHEST_LEVEL_ELO, 9000}) {
        EXPECT_TRUE(strong::level_is_full_strength(elo));
        EXPECT_EQ(strong::level_nodes(elo), NO_NODE_LIMIT);
    }
}

namespace {

class LevelledSearch : public testing::Test {
protected:
    void SetUp() override {
        register_styles();
        set_current_style(strong::strong_style());
        mode = MODE_UCI;
        strong::clear_search_state();
    }

    // A game search at the level with the seed, from a fresh start.
    static search_result think_at(int elo, std::uint64_t seed, int depth = MAX_PLY) {
        strong::clear_search_state();
        search_request request;
        request.plan.depth = depth;
        request.strength = {true, elo, seed};
        search_result result;
        current_style().think(request, result);
        return result;
    }
};

}  // namespace

// A levelled search completes its first depth over every root move and from then on
// keeps to its budget; it plays a move of the lines it searched, the same again for
// the same seed, and gives the position back.
TEST_F(LevelledSearch, KeepsToItsBudgetAndPlaysTheSameForTheSameSeed) {
    for (const char* fen : {MIDDLEGAME_FEN, TACTICAL_FEN}) {
        for (int elo : {strong::LOWEST_LEVEL_ELO, 1800, TOP_LEVEL}) {
            SCOPED_TRACE(std::string(fen) + " at " + std::to_string(elo));
            load_position(fen);
            const std::string before = position_signature();
            const search_result first = think_at(elo, 12345);
            EXPECT_EQ(position_signature(), before);
            ASSERT_GE(first.depth, 1);
            ASSERT_GE(first.line_count, 1);
            if (first.depth > 1) {
                EXPECT_LE(first.nodes, strong::level_nodes(elo));
            }
            EXPECT_TRUE(same_move(first.best, first.lines[0].moves[0]));
            EXPECT_TRUE(line_is_legal(coordinate_text(first.best)));
            load_position(fen);
            const search_result again = think_at(elo, 12345);
            EXPECT_TRUE(same_move(again.best, first.best));
            EXPECT_EQ(again.nodes, first.nodes);
        }
    }
}

// Whatever the seed, the lowest level takes a hanging queen and mates in one: a
// level's choice never throws material or the game away at random.
TEST_F(LevelledSearch, TheLowestLevelNeverGivesMaterialAway) {
    struct must_case {
        const char* fen;
        const char* move;  // the one move that keeps what the position offers
    };
    const std::vector<must_case> cases = {
        {HANGING_QUEEN_FEN, "d1d5"},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
        {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "d8d1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        for (std::uint64_t seed = 0; seed < 16; ++seed) {
            load_position(c.fen);
            EXPECT_EQ(coordinate_text(think_at(strong::LOWEST_LEVEL_ELO, seed).best), c.move) << "seed " << seed;
        }
    }
}

// From FULL_STRENGTH_ELO on the level is the search as ever, node for node.
TEST_F(LevelledSearch, TheTopOfTheRangeIsTheSearchAsEver) {
    for (const char* fen : {MIDDLEGAME_FEN, TACTICAL_FEN}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        strong::clear_search_state();
        search_request plain;
        plain.plan.depth = 6;
        search_result expected;
        current_style().think(plain, expected);
        for (int elo : {strong::FULL_STRENGTH_ELO, strong::HIGHEST_LEVEL_ELO}) {
            load_position(fen);
            const search_result result = think_at(elo, 99, 6);
            EXPECT_EQ(result.nodes, expected.nodes);
            EXPECT_TRUE(same_move(result.best, expected.best));
        }
    }
}
