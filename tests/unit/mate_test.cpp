// Mates, in each style: the deepening ends at the first depth that proves the mate,
// scores it by its distance, plays the one move that mates this fast, shows the
// whole mate in its line and gives the position back.
#include <cstdlib>

#include "frontend/common/engine_settings.h"
#include "frontend/common/time_plan.h"
#include "search/style.h"
#include "search_support.h"
#include "styles/styles.h"

namespace {

// A style, and whether its search is full width: one that prunes nothing proves a
// mate of N plies at depth N + 1 exactly, one that reduces moves may need deeper.
struct style_case {
    const char* name;
    bool full_width;
};

class Mates : public testing::TestWithParam<style_case> {
protected:
    void SetUp() override {
        register_styles();
        engine_style* chosen = find_style(GetParam().name);
        ASSERT_NE(chosen, nullptr);
        set_current_style(*chosen);
        mode = MODE_NONE;
    }
};

TEST_P(Mates, TheDeepeningEndsAtTheFirstDepthThatProvesTheMate) {
    const mate_case mates[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, "a1a8"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 1, "h1h8"},
        {"k7/8/8/1K6/8/8/8/7R w - - 0 1", 3, "b5b6"},
        {"7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, "f6f7"},
        {"7r/8/8/8/1k6/8/K7/8 b - - 0 1", 5, "b4c3"},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 5, "f6a6"},
        // the root side is mated
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 2, "h8g8"},
    };
    for (const mate_case& c : mates) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        empty_table();
        const std::string before = position_signature();
        const std::vector<printed_line> lines = think_to_depth(20);
        ASSERT_GE(lines.size(), static_cast<std::size_t>(c.plies + 1));
        if (GetParam().full_width) {
            // Nor has one seen a mate: a full-width search sees none beyond its depth.
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.plies + 1));
            for (std::size_t k = 0; k + 1 < lines.size(); ++k)
                EXPECT_LE(std::abs(lines[k].score), ROOT_WINDOW) << lines[k].raw;
        }
        // No depth before the last has proved a mate, though it may have seen one.
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            EXPECT_FALSE(mate_proved(lines[k].score, lines[k].depth)) << lines[k].raw;
            EXPECT_TRUE(line_is_legal(lines[k].pv)) << lines[k].raw;
        }
        EXPECT_TRUE(mate_proved(lines.back().score, lines.back().depth)) << lines.back().raw;
        const int expected = c.plies % 2 == 1 ? MATE_SCORE - c.plies : -(MATE_SCORE - c.plies);
        EXPECT_EQ(lines.back().score, expected);
        EXPECT_EQ(coordinate_text(last_result.best), c.first);
        EXPECT_EQ(lines.back().pv.rfind(std::string(c.first) + " ", 0), 0u) << lines.back().raw;
        EXPECT_TRUE(line_is_legal(lines.back().pv)) << lines.back().raw;
        // The line shows the whole mate.
        EXPECT_EQ(last_result.standing.length, c.plies) << lines.back().raw;
        EXPECT_EQ(position_signature(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStyle, Mates, testing::Values(style_case{"Classic", true}, style_case{"Strong", false}),
                         [](const testing::TestParamInfo<style_case>& info) { return std::string(info.param.name); });

}  // namespace
