// UCI options: the listing, reading setoption (names in any case, values clamped or
// refused), the table's size and memory, Clear Hash, the style, MultiPV and Move
// Overhead.
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "protocol/uci_support.h"

namespace {

// The engine's resident memory in MB (of 2^20 bytes), from /proc (VmRSS, or VmHWM
// for the most it has held); -1 when unknown.
long long resident_megabytes(const engine_session& engine, const std::string& field = "VmRSS") {
    std::ifstream status("/proc/" + std::to_string(engine.process_id()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (starts_with(line, field + ":")) return std::stoll(line.substr(field.size() + 1)) / 1024;
    return -1;
}

// The engine's resident memory once it has held at least `megabytes` (the table is
// made resident after "readyok", on a thread of its own), or after a few seconds.
long long resident_megabytes_reaching(const engine_session& engine, long long megabytes) {
    long long resident = resident_megabytes(engine);
    for (int wait = 0; wait < 100 && resident < megabytes; ++wait) {
        usleep(50000);
        resident = resident_megabytes(engine);
    }
    return resident;
}

// Sends the commands, then "isready", and returns the lines written up to "readyok".
std::vector<std::string> answers_to(engine_session& engine, const std::vector<std::string>& commands) {
    const std::size_t before = engine.lines().size();
    for (const auto& command : commands) engine.send(command);
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    std::vector<std::string> lines(engine.lines().begin() + static_cast<long>(before), engine.lines().end() - 1);
    return lines;
}

// The same for commands after which nothing may make the table resident: "d", not
// "isready", marks their end.
std::vector<std::string> answers_without_touching(engine_session& engine, const std::vector<std::string>& commands) {
    const std::size_t before = engine.lines().size();
    for (const auto& command : commands) engine.send(command);
    engine.send("d");
    EXPECT_TRUE(engine.read_until_prefix("Fen: ", ENGINE_TIMEOUT));
    std::vector<std::string> lines;
    for (std::size_t i = before; i < engine.lines().size(); ++i)
        if (starts_with(engine.lines()[i], "info string")) lines.push_back(engine.lines()[i]);
    return lines;
}

// The "info depth" lines of one search to `depth` from the start position (not the
// ones naming the root move under search), with its bestmove last.
std::vector<std::string> search_lines(engine_session& engine, const std::string& position, int depth) {
    const std::size_t before = engine.lines().size();
    engine.send(position);
    engine.send("go depth " + std::to_string(depth));
    EXPECT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    std::vector<std::string> lines;
    for (std::size_t i = before; i < engine.lines().size(); ++i)
        if ((starts_with(engine.lines()[i], "info depth") && engine.lines()[i].find(" currmove ") == std::string::npos) ||
            starts_with(engine.lines()[i], "bestmove"))
            lines.push_back(engine.lines()[i]);
    return lines;
}

// The lines with their timing fields (which vary from run to run) taken out.
std::vector<std::string> without_timing(const std::vector<std::string>& lines) {
    static const std::regex timing(R"( (nps|time) \d+)");
    std::vector<std::string> kept;
    for (const auto& line : lines) kept.push_back(std::regex_replace(line, timing, ""));
    return kept;
}

}  // namespace

// The options come between the engine's id and uciok; the style's default is the
// one the command line chose.
TEST(UciOptions, TheHandshakeListsTheOptions) {
    EXPECT_EQ(uci_exchange({}), UCI_HANDSHAKE);
    std::vector<std::string> strong = UCI_HANDSHAKE;
    for (auto& line : strong) {
        if (starts_with(line, "id name ")) line = "id name rookery 1.1 Strong";
        if (starts_with(line, "option name Style ")) line = "option name Style type combo default Strong var Classic var Strong";
    }
    EXPECT_EQ(uci_exchange({}, ENGINE_TIMEOUT, {"--style", "strong"}), strong);
}

// Names in any case; a value out of range is clamped; one that cannot be read is
// refused in one info string line and the option keeps its value. Seen through
// MultiPV, whose value shows in the lines of each depth.
TEST(UciOptions, ValuesAreClampedOrRefusedWithTheOptionUnchanged) {
    struct option_case {
        std::string command;
        std::string answer;  // "" for none
        std::size_t lines;   // the lines of a depth afterwards
    };
    const std::vector<option_case> cases = {
        {"setoption name MultiPV value 3", "", 3},
        {"setoption name multipv value x", "info string option MultiPV: \"x\" is not a number, the option is unchanged", 3},
        {"setoption name MULTIPV value", "info string option MultiPV: \"\" is not a number, the option is unchanged", 3},
        {"setoption name MultiPV value 2.5", "info string option MultiPV: \"2.5\" is not a number, the option is unchanged", 3},
        {"setoption name MultiPV value 0", "", 1},
        {"setoption name MultiPV value +2", "", 2},
        {"setoption name MultiPV value 99999999999999999999999", "", 20},
        {"setoption name MultiPV value -7", "", 1},
        {"setoption name Multi PV value 4", "info string no such option: Multi PV", 1},
        {"setoption name   multiPV   value   5  ", "", 5},
        {"setoption name Threads value 8", "info string the Classic style searches with one thread; the Strong style will use 8", 5},
        {"setoption name threads value many", "info string option Threads: \"many\" is not a number, the option is unchanged", 5},
        {"setoption name Ponder value TRUE", "", 5},
        {"setoption name ponder value yes", "info string option Ponder: \"yes\" is neither true nor false, the option is unchanged", 5},
        {"setoption name Style value fast", "info string option Style: \"fast\" is not one of its choices, the option is unchanged", 5},
        {"setoption name move overhead value 100000", "", 5},
        {"setoption name Hash value lots", "info string option Hash: \"lots\" is not a number, the option is unchanged", 5},
        {"setoption name clear hash", "", 5},
    };
    engine_session engine;
    begin_uci_session(engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto answers = answers_to(engine, {c.command});
        EXPECT_EQ(answers, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer});
        const auto lines = search_lines(engine, "position startpos", 1);
        EXPECT_EQ(lines.size(), c.lines + 1);
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// The table takes the size it is given, the memory goes with it, and the search works
// at the smallest and at a large size. A size the machine cannot hold is refused in
// one line and the table stays.
TEST(UciOptions, HashResizesTheTableAndItsMemory) {
    // The table is made resident at the first isready, after the options: an engine
    // given 16 MB at the start never holds the default table's memory.
    {
        engine_session small;
        begin_uci_session(small);
        answers_to(small, {"setoption name Hash value 16"});
        EXPECT_GE(resident_megabytes_reaching(small, 15), 15);
        EXPECT_LE(resident_megabytes(small, "VmHWM"), 60);
        small.send("quit");
        EXPECT_EQ(small.wait_exit(ENGINE_TIMEOUT), 0);
    }
    engine_session engine;
    begin_uci_session(engine);
    EXPECT_LE(resident_megabytes(engine), 60) << "nothing touched before isready";
    answers_to(engine, {});
    const long long at_default = resident_megabytes_reaching(engine, 200);
    EXPECT_GE(at_default, 200) << "the default 220 MB table is made resident";

    EXPECT_TRUE(answers_to(engine, {"setoption name Hash value 16"}).empty());
    const long long at_sixteen = resident_megabytes_reaching(engine, 15);
    EXPECT_LE(at_sixteen, at_default - 180) << "the old table's memory is freed";
    EXPECT_GE(at_sixteen, 15);

    EXPECT_TRUE(answers_to(engine, {"setoption name Hash value 1"}).empty());
    EXPECT_LE(resident_megabytes(engine), at_sixteen - 10);
    auto lines = search_lines(engine, "position startpos moves e2e4 e7e5", 7);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_GT(info_value(lines[6], "hashfull"), 900) << "a megabyte fills at once: " << lines[6];
    EXPECT_TRUE(is_uci_line(lines.back())) << lines.back();

    EXPECT_TRUE(answers_to(engine, {"setoption name hash value 1024"}).empty());
    EXPECT_GE(resident_megabytes_reaching(engine, at_sixteen + 900), at_sixteen + 900);
    lines = search_lines(engine, "position startpos moves e2e4 e7e5", 7);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_LT(info_value(lines[6], "hashfull"), 100) << lines[6];

    if (physical_megabytes() < 65536) {
        const long long before = resident_megabytes(engine);
        EXPECT_EQ(answers_to(engine, {"setoption name Hash value 65536"}),
                  std::vector<std::string>{"info string option Hash: no memory for 65536 MB, the table keeps its 1024 MB"});
        EXPECT_EQ(answers_to(engine, {"setoption name Hash value 9999999"}),
                  std::vector<std::string>{"info string option Hash: no memory for 65536 MB, the table keeps its 1024 MB"})
            << "clamped to the largest size first";
        EXPECT_LE(std::abs(resident_megabytes(engine) - before), 50);
        EXPECT_EQ(search_lines(engine, "position startpos", 5).size(), 6u);
    }
    EXPECT_TRUE(answers_to(engine, {"setoption name Hash value 0"}).empty()) << "clamped to 1 MB";
    EXPECT_LE(resident_megabytes(engine), at_sixteen);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// "isready" is answered at once whatever the table's size, in both styles: a large
// table is made resident after the answer (a Classic table of 4000 MB took 8.6 s
// before it), and the search after it finds what was made so and touches the rest.
TEST(UciOptions, IsreadyIsAnsweredAtOnceWithALargeTable) {
    if (meminfo_megabytes("MemAvailable") < 6000) GTEST_SKIP() << "too little memory available for a 2000 MB table";
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow of a 2000 MB table made resident is too large";
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine;
        begin_uci_session(engine);
        EXPECT_TRUE(answers_to(engine, {"setoption name Style value " + style}).empty());
        engine.send("setoption name Hash value 2000");
        const double sent = seconds_now();
        engine.send("isready");
        ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
        EXPECT_LT(seconds_now() - sent, 0.25);
        EXPECT_EQ(lines_starting(engine.lines(), "info string"), std::vector<std::string>{});
        const auto lines = search_lines(engine, "position startpos", 6);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_TRUE(is_uci_line(lines.back())) << lines.back();
        engine.send("isready");
        ASSERT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
        const double quit_sent = seconds_now();
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_LT(seconds_now() - quit_sent, 0.5) << "quit waits for no table";
        EXPECT_EQ(engine.error_output(), "");
    }
}

// A size is judged against the memory the machine has available, not its total: one
// between the two is refused in one line, the table as it was (a 24 GB machine with 21
// GB available took 24000 MB). The table a new one replaces counts as available: it is
// freed. (The margin a table leaves free is the memory limit's own test's.)
// Both styles' tables are judged so.
TEST(UciOptions, HashIsJudgedAgainstTheAvailableMemory) {
    const memory_gap gap;
    if (!gap.possible()) GTEST_SKIP() << "needs /proc/meminfo, 4 GB available and at most 64 GB";
    for (const std::string style : {"Classic", "Strong"}) {
        SCOPED_TRACE(style);
        engine_session engine;
        begin_uci_session(engine, {"setoption name Style value " + style});
        // No isready after it: a table the engine took would stay untouched.
        const long long between = gap.size_between();
        EXPECT_EQ(answers_without_touching(engine, {"setoption name Hash value " + std::to_string(between)}),
                  std::vector<std::string>{"info string option Hash: no memory for " + std::to_string(between) +
                                           " MB, the table keeps its 220 MB"});
        // With a resident table larger than the margin a new one leaves free, the
        // new one may take more than is available now.
        const long long old = table_memory_margin(meminfo_megabytes("MemAvailable")) + 700;
        answers_to(engine, {"setoption name Hash value " + std::to_string(old)});
        const long long beside_the_table = meminfo_megabytes("MemAvailable") + 300;
        const auto answers = answers_without_touching(engine, {"setoption name Hash value " + std::to_string(beside_the_table)});
        // Unless other processes took the room meanwhile.
        const long long room = meminfo_megabytes("MemAvailable") + old;
        if (room - table_memory_margin(room) >= beside_the_table + 200) {
            EXPECT_EQ(answers, std::vector<std::string>{}) << "the resident " << old << " MB it replaces are freed";
        }
        EXPECT_TRUE(answers_to(engine, {"setoption name Hash value 16"}).empty());
        EXPECT_EQ(search_lines(engine, "position startpos", 3).size(), 4u);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_EQ(engine.error_output(), "");
    }
}

// A search that no isready came before makes the table resident before it starts,
// within half of its time: the whole table for a search without a time limit; under
// "movetime", a table too large to touch in time is touched in part, and the answer
// still comes in time (it came after 1.4 s, with 512 nodes searched, while the search
// touched the table's pages).
TEST(UciOptions, TheFirstSearchMakesTheTableResidentWithinItsTime) {
    {
        engine_session engine;
        begin_uci_session(engine);
        engine.send("setoption name Hash value 400");
        engine.send("position startpos");
        engine.send("go depth 1");
        ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
        EXPECT_GE(resident_megabytes(engine), 360) << "400 MB made resident before a search of a few nodes";
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    }
    engine_session engine;
    begin_uci_session(engine);
    engine.send("setoption name Hash value 2000");
    engine.send("position startpos");
    const double sent = seconds_now();
    engine.send("go movetime 1000");
    const auto answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
    const double taken = seconds_now() - sent;
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_start_position_move(bestmove_of(*answer))) << *answer;
    EXPECT_LT(taken, 1.25);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// After Clear Hash, and after a change of style and back, a search is node for node
// the search of a fresh process; without them the table shortens it.
TEST(UciOptions, ClearHashAndAChangeOfStyleGiveAFreshProcesssSearch) {
    const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    const auto fresh = [&](const std::vector<std::string>& options) {
        engine_session engine;
        begin_uci_session(engine);
        answers_to(engine, options);
        const auto lines = without_timing(search_lines(engine, position, 6));
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        return lines;
    };
    const auto first = fresh({});
    ASSERT_EQ(first.size(), 7u);
    for (const std::size_t megabytes : {16u, 220u}) {
        SCOPED_TRACE(megabytes);
        const std::vector<std::string> hash = {"setoption name Hash value " + std::to_string(megabytes)};
        const auto in_fresh_process = megabytes == 220 ? first : fresh(hash);
        engine_session engine;
        begin_uci_session(engine);
        answers_to(engine, hash);
        EXPECT_EQ(without_timing(search_lines(engine, position, 6)), in_fresh_process);
        const auto again = without_timing(search_lines(engine, position, 6));
        EXPECT_LT(info_value(again[5], "nodes"), info_value(in_fresh_process[5], "nodes")) << "answered from the table";
        answers_to(engine, {"setoption name Clear Hash"});
        EXPECT_EQ(without_timing(search_lines(engine, position, 6)), in_fresh_process);
        answers_to(engine, {"setoption name Style value Classic"});
        EXPECT_NE(without_timing(search_lines(engine, position, 6)), in_fresh_process) << "no change, nothing cleared";
        answers_to(engine, {"setoption name Style value Strong", "setoption name Style value classic"});
        EXPECT_EQ(without_timing(search_lines(engine, position, 6)), in_fresh_process);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    }
}

// ucinewgame and Clear Hash forget every earlier search: after searches of other
// positions and of this one, and a perft, a search is node for node, line for line the
// search of a fresh process, in both styles, whether or not the position is sent again.
// The position is rich in exchanges, whose moves taken back reorder the piece lists.
TEST(UciOptions, UcinewgameAndClearHashGiveAFreshProcesssSearch) {
    const std::string position = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    struct style_case {
        std::string style;
        int depth;
    };
    // The Strong depth is kept low for the thread-sanitizer build, where the network's
    // debug check of every accumulator makes depth 10 take half a minute.
    for (const auto& [style, depth] : {style_case{"Classic", 5}, style_case{"Strong", 8}}) {
        const std::vector<std::string> options = {"setoption name Style value " + style};
        std::vector<std::string> in_fresh_process;
        {
            engine_session engine;
            begin_uci_session(engine, options);
            in_fresh_process = without_timing(search_lines(engine, position, depth));
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        }
        ASSERT_FALSE(in_fresh_process.empty());
        for (const std::string reset : {"ucinewgame", "setoption name Clear Hash"}) {
            SCOPED_TRACE(style + ", " + reset);
            engine_session engine;
            begin_uci_session(engine, options);
            search_lines(engine, "position startpos moves d2d4 d7d5 c2c4 d5c4", depth);
            search_lines(engine, position, depth);
            answers_to(engine, {"go perft 3"});
            answers_to(engine, {reset});
            EXPECT_EQ(without_timing(search_lines(engine, "", depth)), in_fresh_process) << "the position as it stood";
            search_lines(engine, position, depth - 1);
            answers_to(engine, {reset});
            EXPECT_EQ(without_timing(search_lines(engine, position, depth)), in_fresh_process) << "the position sent again";
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
            EXPECT_EQ(engine.error_output(), "");
        }
    }
}

// MultiPV 3 at a fixed depth: three lines a depth, ranked 1 to 3, with distinct first
// moves and scores in order, the bestmove the first line's move. More lines asked
// for than the position has legal moves: one for each.
TEST(UciOptions, MultiPvReportsTheBestLinesOfEachDepth) {
    struct multi_pv_case {
        std::string position;
        int lines_asked;
        std::size_t lines_given;
    };
    const std::vector<multi_pv_case> cases = {
        {"position startpos", 3, 3},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 3},
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 3},  // a mate in one among them
        {"position fen k7/8/8/8/8/8/8/7K w - - 0 1", 10, 3},       // three king moves
        {"position fen k7/8/8/8/8/8/1r6/K7 w - - 0 1", 256, 1},     // one: Kxb2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto lines = uci_exchange({"setoption name MultiPV value " + std::to_string(c.lines_asked), c.position,
                                         "go depth 5"});
        const auto infos = depth_reports(lines);
        std::map<long long, std::vector<std::string>> by_depth;
        for (const auto& info : infos) by_depth[info_value(info, "depth")].push_back(info);
        ASSERT_FALSE(by_depth.empty());
        for (const auto& [depth, depth_lines] : by_depth) {
            SCOPED_TRACE(depth);
            ASSERT_EQ(depth_lines.size(), c.lines_given);
            std::set<std::string> first_moves;
            for (std::size_t k = 0; k < depth_lines.size(); ++k) {
                const std::string& line = depth_lines[k];
                EXPECT_TRUE(is_uci_line(line)) << line;
                EXPECT_EQ(info_value(line, "multipv"), c.lines_given > 1 ? static_cast<long long>(k + 1) : -1) << line;
                first_moves.insert(line.substr(line.find(" pv ") + 4, 4));
                if (k > 0 && line.find("score mate") == std::string::npos &&
                    depth_lines[k - 1].find("score mate") == std::string::npos) {
                    EXPECT_LE(info_value(line, "cp"), info_value(depth_lines[k - 1], "cp")) << line;
                }
            }
            EXPECT_EQ(first_moves.size(), c.lines_given);
        }
        const std::string& best = by_depth.rbegin()->second.front();
        ASSERT_EQ(best_moves(lines).size(), 1u);
        EXPECT_EQ(best.substr(best.find(" pv ") + 4, 4), best_moves(lines)[0].substr(0, 4));
    }
}

// The move overhead is kept aside for each move: with a large one the engine answers
// at once on a clock it would otherwise think on for a while.
TEST(UciOptions, MoveOverheadShortensTheBudget) {
    const auto think_time = [](const std::string& overhead) {
        engine_session engine;
        begin_uci_session(engine);
        answers_to(engine, {"setoption name Move Overhead value " + overhead, "position startpos"});
        const double sent = seconds_now();
        engine.send("go wtime 20000 btime 20000");
        EXPECT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
        const double taken = seconds_now() - sent;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        return taken;
    };
    // 10 ms a move: a new depth is begun up to 158 ms into the move.
    EXPECT_GE(think_time("10"), 0.150);
    // 5 s a move kept aside for the next ten leave nothing of 20 s.
    EXPECT_LT(think_time("5000"), 0.100);
}
