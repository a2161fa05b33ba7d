// The engine and the memory it may take: under a limit of address space (ulimit -v)
// it starts with the table it can have and the interface sets another; a table the
// interface asks for leaves a margin of the machine's available memory free, in both
// styles and both protocols.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

// The limit of address space, in KiB as ulimit -v takes it: less than the default
// table of 220 MB with the program beside it.
const std::string ADDRESS_LIMIT = "200000";

// The binary run by the shell under the limit, with `arguments`.
std::vector<std::string> under_the_limit(const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "ulimit -v " + ADDRESS_LIMIT + " && exec \"$0\" \"$@\"", ROOKERY_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return shell;
}

// What standard error says of the tables of the start (standard output is the
// interface's): the Classic table's size, and the Strong style's when it is in play.
const std::regex CLASSIC_NOTE("rookery: no memory for the transposition table at 220 MB: it starts at [0-9]+ MB\n");
const std::regex BOTH_NOTES(
    "rookery: no memory for the transposition table at 220 MB: it starts at [0-9]+ MB\n"
    "rookery: no memory for the Strong style's table at 220 MB: it starts at [0-9]+ MB\n");

}  // namespace

// The tools need no table: perft counts as ever, the one line on standard error.
TEST(MemoryLimit, PerftRunsUnderALimitOfAddressSpace) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    const engine_run run = run_program("/bin/sh", under_the_limit({"perft", "3"}), "", ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.out.find("\nNodes searched: 8902\n"), std::string::npos) << run.out;
    EXPECT_TRUE(std::regex_match(run.err, CLASSIC_NOTE)) << run.err;
}

// Over UCI in both styles: the handshake as ever (the note is on standard error
// alone), searches on the table of the start, and a Hash the GUI sets taken.
TEST(MemoryLimit, UciPlaysUnderALimitOfAddressSpace) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine("/bin/sh", under_the_limit({}));
        engine.send("uci");
        ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
        // The handshake as ever, but for Hash's default: the size of the table of the start.
        std::vector<std::string> handshake = engine.lines();
        for (auto& line : handshake)
            if (starts_with(line, "option name Hash type spin default "))
                line = std::regex_replace(line, std::regex("default [0-9]+"), "default 220");
        EXPECT_EQ(handshake, UCI_HANDSHAKE);
        engine.send("setoption name Style value " + style);
        for (const std::string hash : {"", "setoption name Hash value 16"}) {
            if (!hash.empty()) engine.send(hash);
            engine.send("isready");
            const std::size_t before = engine.lines().size();
            ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
            EXPECT_EQ(engine.lines().size(), before + 1) << "no refusal: " << engine.lines().back();
            engine.send("position startpos moves e2e4");
            engine.send("go depth 6");
            const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
            ASSERT_TRUE(answer);
            EXPECT_NE(bestmove_of(*answer), "0000") << *answer;
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_TRUE(std::regex_match(engine.error_output(), style == "Strong" ? BOTH_NOTES : CLASSIC_NOTE))
            << engine.error_output();
    }
}

namespace {

// The size of the table of the start, as standard error notes it: "it starts at N MB".
int noted_start_size(const std::string& notes, const std::string& table) {
    const std::regex note("no memory for " + table + " at 220 MB: it starts at ([0-9]+) MB");
    std::smatch match;
    return std::regex_search(notes, match, note) ? std::stoi(match[1]) : -1;
}

}  // namespace

// The table the engine started with is the one the interface is told of: UCI lists
// Hash with that size as its default, a Hash that cannot be had leaves the table at
// that size (and says so), and "isready" after it is answered at once, in both styles.
TEST(MemoryLimit, TheTableOfTheStartIsTheOneTheInterfaceIsToldOf) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    for (const std::string style : {"classic", "strong"}) {
        SCOPED_TRACE(style);
        engine_session engine("/bin/sh", under_the_limit({"--style", style}));
        engine.send("uci");
        ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
        engine.send("setoption name Hash value 150");
        engine.send("isready");
        ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
        engine.send("isready");
        ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        const int size = noted_start_size(engine.error_output(),
                                          style == "strong" ? "the Strong style's table" : "the transposition table");
        ASSERT_GT(size, 0) << engine.error_output();
        const auto hash = lines_starting(engine.lines(), "option name Hash ");
        ASSERT_EQ(hash.size(), 1u);
        EXPECT_EQ(hash[0], "option name Hash type spin default " + std::to_string(size) + " min 1 max 65536");
        EXPECT_EQ(lines_starting(engine.lines(), "info string"),
                  std::vector<std::string>{"info string option Hash: no memory for 150 MB, the table keeps its " +
                                           std::to_string(size) + " MB"});
    }
}

// Over the xboard protocol: version 1 writes nothing but its thinking lines and its
// move; protocol 2 takes "memory" and plays in both styles.
TEST(MemoryLimit, XboardPlaysUnderALimitOfAddressSpace) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    const engine_run first = run_program("/bin/sh", under_the_limit({}), "sd 4\ngo\n", ENGINE_TIMEOUT);
    EXPECT_EQ(first.exit_status, 0);
    const std::regex thinking_line(" *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+( [a-h][1-8][a-h][1-8][qrbn]?)+ ?");
    const auto lines = split_lines(first.out);
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].empty() || std::regex_match(lines[i], thinking_line)) << lines[i];
    EXPECT_TRUE(starts_with(lines.back(), "move ")) << first.out;
    EXPECT_TRUE(std::regex_match(first.err, CLASSIC_NOTE)) << first.err;

    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine("/bin/sh", under_the_limit({}));
        start_protocol2(engine);
        exchange(engine, {"option Style=" + style});
        for (const std::string memory : {"", "memory 16"}) {
            if (!memory.empty()) {
                EXPECT_EQ(exchange(engine, {memory}), std::vector<std::string>{});
            }
            const auto answers = exchange(engine, {"new", "sd 5", "e2e4"});
            ASSERT_FALSE(answers.empty());
            EXPECT_TRUE(starts_with(answers.back(), "move ")) << answers.back();
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_TRUE(std::regex_match(engine.error_output(), style == "Strong" ? BOTH_NOTES : CLASSIC_NOTE))
            << engine.error_output();
    }
}

// A table may take the available memory but a margin (a 24 GB machine with 24.0 GB
// available took 24000 MB and held 23.4 GB of it): a size within the margin is
// refused in both styles and both protocols, one below it taken. The sizes are taken
// untouched (no isready, no ping), and the checks are left out when other processes
// took or gave back memory enough meanwhile to move the line.
TEST(MemoryLimit, ATableLeavesAMarginOfTheAvailableMemoryFree) {
    const long long available = meminfo_megabytes("MemAvailable");
    if (available < 1000 || available > 65536) GTEST_SKIP() << "needs /proc/meminfo, 1 GB to 64 GB available";
    const auto moved = [&](long long at_start) {
        return std::abs(meminfo_megabytes("MemAvailable") - at_start) > table_memory_margin(at_start) / 4;
    };
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        {
            engine_session engine;
            engine.send("uci");
            ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
            engine.send("setoption name Style value " + style);
            const long long at_start = meminfo_megabytes("MemAvailable");
            const std::string within = std::to_string(at_start - table_memory_margin(at_start) / 2);
            const std::string below = std::to_string(at_start - table_memory_margin(at_start) * 3 / 2);
            for (const auto& [size, answer] : std::vector<std::pair<std::string, std::string>>{
                     {within, "info string option Hash: no memory for " + within + " MB, the table keeps its 220 MB"},
                     {below, ""}}) {
                const std::size_t before = engine.lines().size();
                engine.send("setoption name Hash value " + size);
                engine.send("d");
                ASSERT_TRUE(engine.read_until_prefix("Fen: ", ENGINE_TIMEOUT));
                std::string said;
                for (std::size_t i = before; i < engine.lines().size(); ++i)
                    if (starts_with(engine.lines()[i], "info string")) said = engine.lines()[i];
                if (!moved(at_start)) {
                    EXPECT_EQ(said, answer) << "Hash " << size << " with " << at_start << " MB available";
                }
            }
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        }
        engine_session engine;
        start_protocol2(engine);
        engine.send("option Style=" + style);
        const long long at_start = meminfo_megabytes("MemAvailable");
        const std::string within = std::to_string(at_start - table_memory_margin(at_start) / 2);
        const std::string below = std::to_string(at_start - table_memory_margin(at_start) * 3 / 2);
        for (const auto& [size, answer] : std::vector<std::pair<std::string, std::string>>{
                 {within, "telluser rookery: no memory for a table of " + within + " MB; it stays at 220 MB"},
                 {below, ""}}) {
            // Not "ping", which makes the table resident: an unknown word marks the end.
            const std::size_t before = engine.lines().size();
            engine.send("memory " + size);
            engine.send("marker");
            ASSERT_TRUE(engine.read_until_prefix(error_line("marker").substr(0, error_line("marker").size() - 1),
                                                 ENGINE_TIMEOUT));
            std::string said;
            for (std::size_t i = before; i < engine.lines().size(); ++i)
                if (starts_with(engine.lines()[i], "telluser")) said = engine.lines()[i];
            if (!moved(at_start)) {
                EXPECT_EQ(said, answer) << "memory " << size << " with " << at_start << " MB available";
            }
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    }
}
