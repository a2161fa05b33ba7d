// The settings a protocol-2 GUI makes: "memory N" for the table's size, "cores N"
// for the threads, and the options the features offer (Style, Move Overhead, Clear
// Hash).
#include <string>
#include <vector>

#include "protocol/xboard2_support.h"

namespace {

const std::string MIDDLEGAME = "setboard r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 3 5";

// The nodes of a fixed-depth search of the middlegame, from its last thinking line.
long long nodes_of_search(engine_session& engine) {
    const std::vector<thinking_line> lines = thinking_lines(exchange(engine, {"force", MIDDLEGAME, "sd 5", "go"}));
    EXPECT_FALSE(lines.empty());
    return lines.empty() ? -1 : lines.back().nodes;
}

long long fresh_process_nodes(const std::vector<std::string>& arguments) {
    engine_session engine(arguments);
    start_protocol2(engine);
    exchange(engine, {"post"});
    const long long nodes = nodes_of_search(engine);
    quit_protocol2(engine);
    return nodes;
}

}  // namespace

// "Clear Hash" empties the table: the search after it is, node for node, the one a
// fresh process makes. A change of style empties it too, and a search in the new
// style is that style's search in a fresh process.
TEST(Xboard2Options, ClearHashAndAChangeOfStyleGiveAFreshProcessSearch) {
    const long long classic = fresh_process_nodes({});
    const long long strong = fresh_process_nodes({"--style", "strong"});
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"post", "force", "setboard 4k3/pp4pp/8/8/8/8/PP4PP/4K3 w - - 0 1", "sd 7", "go"});
    exchange(engine, {"option Clear Hash"});
    EXPECT_EQ(nodes_of_search(engine), classic);
    exchange(engine, {"option Style=Strong"});
    EXPECT_EQ(nodes_of_search(engine), strong);
    exchange(engine, {"option Style=Classic"});
    EXPECT_EQ(nodes_of_search(engine), classic);
    quit_protocol2(engine);
}

// The engine searches with a table of any size a GUI sets; one larger than the
// machine is refused with a line the GUI shows the user, and the table stays.
TEST(Xboard2Options, MemorySetsTheTablesSize) {
    engine_session engine;
    start_protocol2(engine);
    exchange(engine, {"post"});
    for (const std::string size : {"1", "64", "0"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(exchange(engine, {"memory " + size}), std::vector<std::string>{});
        EXPECT_GT(nodes_of_search(engine), 0);
    }
    if (physical_megabytes() < 65536) {
        EXPECT_EQ(exchange(engine, {"memory 65536"}),
                  std::vector<std::string>{"telluser rookery: no memory for a table of 65536 MB; it stays at 1 MB"});
        EXPECT_GT(nodes_of_search(engine), 0);
    }
    quit_protocol2(engine);
}

// "cores N", which the features ask for with smp=1: the Strong style searches with N
// threads and moves as it would with one; a count that is no number is refused.
TEST(Xboard2Options, CoresSetsTheStrongStylesThreads) {
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    bool smp = false;
    for (const auto& line : engine.lines()) smp = smp || (starts_with(line, "feature ") && line.find(" smp=1") != std::string::npos);
    EXPECT_TRUE(smp);
    for (const std::string cores : {"4", "8", "1"}) {
        SCOPED_TRACE(cores);
        EXPECT_EQ(exchange(engine, {"cores " + cores}), std::vector<std::string>{});
        EXPECT_GT(nodes_of_search(engine), 0);
    }
    EXPECT_EQ(exchange(engine, {"cores many"}), std::vector<std::string>{"Error (bad core count): many"});
    quit_protocol2(engine);
}

// "memory N" is judged against the memory the machine has available, as UCI's Hash
// is: a size between it and the machine's total is refused, the table as it was.
TEST(Xboard2Options, MemoryIsJudgedAgainstTheAvailableMemory) {
    const memory_gap gap;
    if (!gap.possible()) GTEST_SKIP() << "needs /proc/meminfo, 4 GB available and at most 64 GB";
    engine_session engine;
    start_protocol2(engine);
    const std::string between = std::to_string(gap.size_between());
    // No ping after it: a table the engine took would stay untouched.
    engine.send("memory " + between);
    EXPECT_EQ(engine.read_until_prefix("telluser", 5.0),
              std::optional<std::string>("telluser rookery: no memory for a table of " + between +
                                         " MB; it stays at 220 MB"));
    quit_protocol2(engine);
}

// "ping" is answered at once whatever the table's size, in both styles: a large table
// is made resident after the pong, and the search after it finds what was made so.
TEST(Xboard2Options, PingIsAnsweredAtOnceWithALargeTable) {
    if (meminfo_megabytes("MemAvailable") < 6000) GTEST_SKIP() << "too little memory available for a 2000 MB table";
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow of a 2000 MB table made resident is too large";
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine;
        start_protocol2(engine);
        engine.send("option Style=" + style);
        engine.send("memory 2000");
        const double sent = seconds_now();
        engine.send("ping 7");
        ASSERT_TRUE(engine.read_until([](const std::string& line) { return line == "pong 7"; }, ENGINE_TIMEOUT));
        EXPECT_LT(seconds_now() - sent, 0.25);
        exchange(engine, {"post"});
        EXPECT_GT(nodes_of_search(engine), 0);
        quit_protocol2(engine);
    }
}

// A change of style by the option announces the name the GUI shows and labels its
// games with, whenever it comes: before a game, between games, or in analysis.
TEST(Xboard2Options, AChangeOfStyleAnnouncesTheNewName) {
    engine_session engine({"--style", "strong"});
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"option Style=Classic"}), std::vector<std::string>{"feature myname=\"rookery 1.1\""});
    EXPECT_EQ(exchange(engine, {"option Style=Classic"}), std::vector<std::string>{});
    exchange(engine, {"new", "sd 3", "e2e4"});
    EXPECT_EQ(exchange(engine, {"option Style=strong"}),
              std::vector<std::string>{"feature myname=\"rookery 1.1 Strong\""});
    EXPECT_EQ(exchange(engine, {"option Style=Modern"}),
              std::vector<std::string>{"Error (bad option value): option Style=Modern"});
    quit_protocol2(engine);
}
