// The commands testing frameworks run on the binary (OpenBench's worker among them):
// "bench" alone, whose last line they read.
#include <regex>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

// "bench" alone: fourteen positions, each on a row of its own, then the line the
// frameworks read, "N nodes M nps", with N the sum of the rows and the same every run.
// Some seconds in the Release build.
TEST(FrameworkCommands, SlowBenchEndsWithTheNodesAndTheSpeed) {
    const engine_run first = run_engine({"bench"}, "", ENGINE_TIMEOUT);
    const engine_run second = run_engine({"bench"}, "", ENGINE_TIMEOUT);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const auto lines = split_lines(first.out);
    ASSERT_FALSE(lines.empty());
    static const std::regex last_line(R"((\d+) nodes (\d+) nps)");
    std::smatch total;
    ASSERT_TRUE(std::regex_match(lines.back(), total, last_line)) << lines.back();
    static const std::regex row(R"( *(\d+) +-?\d+ +(\d+) +\d+  [a-h][1-8][a-h][1-8][qrbn]? +\S+( \S+){5})");
    std::uint64_t row_nodes = 0;
    int rows = 0;
    for (const auto& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        EXPECT_EQ(match[1], std::to_string(++rows));
        row_nodes += std::stoull(match[2]);
    }
    EXPECT_EQ(rows, 14) << first.out;
    EXPECT_EQ(std::to_string(row_nodes), total[1].str());
    EXPECT_GT(std::stoull(total[1]), 1000000u);
    EXPECT_GT(std::stoull(total[2]), 0u);

    const auto second_lines = split_lines(second.out);
    ASSERT_FALSE(second_lines.empty());
    std::smatch again;
    ASSERT_TRUE(std::regex_match(second_lines.back(), again, last_line)) << second_lines.back();
    EXPECT_EQ(again[1].str(), total[1].str());
}
