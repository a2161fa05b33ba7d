// The perft suite runner on small tables of its own: a row whose count is wrong is
// reported with the depth where it failed, and the run goes on with the next row.
#include <regex>
#include <string>

#include "support/engine_state.h"

namespace {

// Three rows of the suite, small enough to count to depth 5 in moments.
const char* const ROW_KING_SIDE = "4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15 ;D2 66 ;D3 1197 ;D4 7059 ;D5 133987 ;D6 764643";
const char* const ROW_QUEEN_SIDE = "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1 ;D1 16 ;D2 71 ;D3 1287 ;D4 7626 ;D5 145232 ;D6 846648";
const char* const ROW_BLACK_ROOK = "4k2r/8/8/8/8/8/8/4K3 w k - 0 1 ;D1 5 ;D2 75 ;D3 459 ;D4 8290 ;D5 47635 ;D6 899442";

// The same positions with a wrong count: at depth 1 (and at depth 2, which must not
// be reached), and at depth 3.
const char* const ROW_WRONG_AT_1 = "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1 ;D1 17 ;D2 72 ;D3 1287 ;D4 7626 ;D5 145232 ;D6 846648";
const char* const ROW_WRONG_AT_3 = "4k2r/8/8/8/8/8/8/4K3 w k - 0 1 ;D1 5 ;D2 75 ;D3 460 ;D4 8290 ;D5 47635 ;D6 899442";

const std::regex CLOSING_LINE(R"(Perfts completed in \d+ seconds\.\n)");

}  // namespace

TEST(PerftSuiteRunner, ACorrectTablePrintsOnlyTheClosingLine) {
    ensure_hash_keys();
    const perft_suite_row rows[] = {{ROW_KING_SIDE}, {ROW_QUEEN_SIDE}, {ROW_BLACK_ROOK}};
    int failures = -1;
    const std::string out = capture_stdout([&] { failures = perft_main(rows, 3); });
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(std::regex_match(out, CLOSING_LINE)) << out;
}

TEST(PerftSuiteRunner, FailingRowsAreReportedAndTheRunGoesOn) {
    ensure_hash_keys();
    const perft_suite_row rows[] = {{ROW_KING_SIDE}, {ROW_WRONG_AT_1}, {ROW_WRONG_AT_3}, {ROW_WRONG_AT_1}};
    int failures = -1;
    const std::string out = capture_stdout([&] { failures = perft_main(rows, 4); });
    EXPECT_EQ(failures, 3);
    const std::string reports = std::string(ROW_WRONG_AT_1) + "\nfailed at depth 1\n" + ROW_WRONG_AT_3 +
                                "\nfailed at depth 3\n" + ROW_WRONG_AT_1 + "\nfailed at depth 1\n";
    ASSERT_EQ(out.substr(0, reports.size()), reports) << out;
    EXPECT_TRUE(std::regex_match(out.substr(reports.size()), CLOSING_LINE)) << out;
}

TEST(PerftSuiteRunner, AnEmptyTablePrintsTheClosingLine) {
    ensure_hash_keys();
    int failures = -1;
    const std::string out = capture_stdout([&] { failures = perft_main(nullptr, 0); });
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(std::regex_match(out, CLOSING_LINE)) << out;
}
