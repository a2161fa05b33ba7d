// Perft of Chess960 positions against the counts of an independent generator
// (tests/data/chess960_perft.epd says how they were made), through "rookery perft960".
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

struct perft_row {
    std::string fen;
    int depth;
    std::uint64_t leaves;
};

// "FEN ;D<depth> <leaves>" lines; '#' starts a comment line.
std::vector<perft_row> read_rows() {
    std::vector<perft_row> rows;
    std::ifstream file(std::string(ROOKERY_SOURCE_DIR) + "/tests/data/chess960_perft.epd");
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto mark = line.find(" ;D");
        if (mark == std::string::npos) continue;
        const auto blank = line.find(' ', mark + 3);
        rows.push_back({line.substr(0, mark), std::stoi(line.substr(mark + 3, blank - mark - 3)),
                        std::stoull(line.substr(blank + 1))});
    }
    return rows;
}

// The rows the fast test runs: depth 5 and at most this many leaves.
constexpr std::uint64_t FAST_LEAVES = 12'000'000;
bool fast(const perft_row& row) { return row.depth == 5 && row.leaves <= FAST_LEAVES; }

void expect_counts(bool want_fast) {
    const std::vector<perft_row> rows = read_rows();
    ASSERT_GE(rows.size(), 20u);
    for (const perft_row& row : rows) {
        if (fast(row) != want_fast) continue;
        SCOPED_TRACE(row.fen + " depth " + std::to_string(row.depth));
        std::vector<std::string> arguments = {"perft960", std::to_string(row.depth)};
        std::istringstream words(row.fen);
        for (std::string word; words >> word;) arguments.push_back(word);
        const engine_run run = run_engine(arguments, "", 600.0);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_NE(run.out.find("Nodes searched: " + std::to_string(row.leaves) + "\n"), std::string::npos) << run.out;
    }
}

}  // namespace

TEST(Chess960Perft, DepthFiveMatchesTheOracleForStartArraysAndCastlingCases) { expect_counts(true); }

TEST(SlowChess960Perft, TheLargerAndDeeperRowsMatchTheOracle) { expect_counts(false); }
