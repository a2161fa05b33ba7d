// The commands testing frameworks run on the binary (OpenBench's worker among them):
// "bench" alone, whose last line they read, and "genfens", whose openings they play.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"

namespace {

// The FENs of the "info string genfens" lines; a line of any other kind fails.
std::vector<std::string> genfens_fens(const engine_run& run) {
    std::vector<std::string> fens;
    for (const auto& line : split_lines(run.out)) {
        const std::string prefix = "info string genfens ";
        EXPECT_TRUE(starts_with(line, prefix)) << line;
        if (starts_with(line, prefix)) fens.push_back(line.substr(prefix.size()));
    }
    return fens;
}

std::vector<std::string> fields_of(const std::string& fen) {
    std::vector<std::string> fields;
    std::istringstream stream(fen);
    for (std::string field; stream >> field;) fields.push_back(field);
    return fields;
}

// A file of the test's own that is removed when the test ends.
struct temporary_file {
    std::string path;
    explicit temporary_file(const std::string& text) {
        char name[] = "/tmp/rookery_book_XXXXXX";
        const int descriptor = mkstemp(name);
        path = name;
        if (descriptor >= 0) close(descriptor);
        std::ofstream(path, std::ios::binary) << text;
    }
    ~temporary_file() { std::remove(path.c_str()); }
};

engine_run genfens(const std::string& arguments) {
    return run_engine({"genfens " + arguments, "quit"}, "", ENGINE_TIMEOUT);
}

}  // namespace

// From the start position: eight or nine random plies, so White or Black to move at
// move 5, each position different, and the same positions for the same seed.
TEST(FrameworkCommands, GenfensGivesTheSameOpeningsForTheSameSeed) {
    const engine_run first = genfens("40 seed 12345 book None");
    const engine_run again = genfens("40 seed 12345 book None");
    const engine_run other = genfens("40 seed 12346 book None");
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::vector<std::string> fens = genfens_fens(first);
    ASSERT_EQ(fens.size(), 40u);
    EXPECT_EQ(genfens_fens(again), fens);
    EXPECT_NE(genfens_fens(other), fens);
    EXPECT_EQ(std::set<std::string>(fens.begin(), fens.end()).size(), fens.size());
    for (const auto& fen : fens) {
        const auto fields = fields_of(fen);
        ASSERT_EQ(fields.size(), 6u) << fen;
        EXPECT_TRUE(fields[1] == "w" || fields[1] == "b") << fen;
        EXPECT_EQ(fields[5], "5") << fen;
    }
    // The words may also come as arguments of their own, as a developer types them.
    const engine_run split = run_engine({"genfens", "40", "seed", "12345", "book", "None"}, "", ENGINE_TIMEOUT);
    EXPECT_EQ(genfens_fens(split), fens);
}

// From a book: its positions, FEN or EPD (clocks as "hmvc N; fmvn N;"), lines ending
// in CRLF and blank lines between them, each opening four or five plies on. The book's
// two positions have no queens and no castling rights, and move 10 becomes move 12.
TEST(FrameworkCommands, GenfensPlaysOnFromTheBooksPositions) {
    const temporary_file book(
        "r1b1kb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1B1KB1R w - - 4 10\r\n"
        "\n"
        "rnb1kbnr/pp3ppp/4p3/2pp4/3P4/4PN2/PPP2PPP/RNB1KB1R w - - hmvc 0; fmvn 10; c0 \"no queens\";\n");
    const engine_run run = genfens("30 seed 99 book " + book.path);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<std::string> fens = genfens_fens(run);
    ASSERT_EQ(fens.size(), 30u);
    std::set<std::string> first_ranks;
    for (const auto& fen : fens) {
        const auto fields = fields_of(fen);
        ASSERT_EQ(fields.size(), 6u) << fen;
        EXPECT_EQ(fields[0].find_first_of("Qq"), std::string::npos) << fen;
        EXPECT_EQ(fields[2], "-") << fen;
        EXPECT_EQ(fields[5], "12") << fen;
        first_ranks.insert(fields[0].substr(0, fields[0].find('/')));
    }
    // Both book lines are drawn: Black's back rank tells them apart (a knight on c6 or b8).
    EXPECT_GT(first_ranks.size(), 1u);
}

// Whatever the arguments, a refusal: a reason on standard error, a failing exit
// status and no opening.
TEST(FrameworkCommands, GenfensRefusesBadArgumentsAndBooks) {
    const temporary_file empty_book("\n  \n");
    const temporary_file unplayable_book("not a position\n8/8/8/8/8/8/8/8 w - - 0 1\nk7/8/8/8/8/8/8/7K x - - 0 1\n");
    const temporary_file mated_book("R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1\n");
    const std::vector<std::string> cases = {
        "", "3", "3 seed 1", "3 seed 1 book", "x seed 1 book None", "-1 seed 1 book None",
        "9999999999 seed 1 book None", "3 seed x book None", "3 seed 123456789012345678901 book None",
        "3 sead 1 book None", "3 seed 1 boook None", "3 seed 1 book None extra",
        "3 seed 1 book /nonexistent/book.epd", "3 seed 1 book /tmp", "3 seed 1 book " + empty_book.path,
        "3 seed 1 book " + unplayable_book.path, "3 seed 1 book " + mated_book.path,
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments);
        const engine_run run = genfens(arguments);
        EXPECT_GT(run.exit_status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(starts_with(run.err, "rookery genfens: ")) << run.err;
    }
}

// "bench" alone: a first line that names it the engine bench (apart from the
// middlegame benchmark of "bench DEPTH"), fourteen positions, each on a row of its
// own, then the line the frameworks read, "N nodes M nps", with N the sum of the rows
// and the same every run.
// Some seconds in the Release build.
TEST(SlowFrameworkCommands, BenchEndsWithTheNodesAndTheSpeed) {
    const engine_run first = run_engine({"bench"}, "", ENGINE_TIMEOUT);
    const engine_run second = run_engine({"bench"}, "", ENGINE_TIMEOUT);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const auto lines = split_lines(first.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(starts_with(lines.front(), "rookery bench, the engine bench: 14 positions to depth 11, Strong style"))
        << lines.front();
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
