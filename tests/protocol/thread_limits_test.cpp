// The Strong style's threads where the system sets limits: threads it cannot have
// (a limit of address space) are refused with a word to the GUI and play goes on with
// those it had; the helpers run only while the Strong style is in play; with many
// more threads than processors the clock and "stop" still hold; the last line
// reported is the line of the move played, and several lines end as a set of
// distinct moves.
#include <dirent.h>
#include <sched.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

// The binary run by the shell under a limit of address space (KiB, as ulimit -v
// takes it), with `arguments`.
std::vector<std::string> under_limit(const std::string& kibibytes, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> shell = {"-c", "ulimit -v " + kibibytes + " && exec \"$0\" \"$@\"", ROOKERY_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return shell;
}

// The first two processors this process may run on, as taskset lists them.
std::string two_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> found;
    for (int cpu = 0; cpu < CPU_SETSIZE && found.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
    if (found.size() == 1) return std::to_string(found[0]);
    return std::to_string(found[0]) + "," + std::to_string(found[1]);
}

// The binary pinned to two processors.
std::vector<std::string> on_two_processors(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> shell = {"-c", "exec taskset -c " + two_processors() + " \"$0\" \"$@\"", ROOKERY_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return shell;
}

// The threads of a running process.
int thread_count_of(pid_t process) {
    DIR* tasks = opendir(("/proc/" + std::to_string(process) + "/task").c_str());
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

// Sends a line and returns the lines written up to the answer that starts with
// `prefix` (included).
std::vector<std::string> until_answer(engine_session& engine, const std::string& line, const std::string& prefix,
                                      double timeout = ENGINE_TIMEOUT) {
    const std::size_t first = engine.lines().size();
    engine.send(line);
    EXPECT_TRUE(engine.read_until_prefix(prefix, timeout)) << "no " << prefix << " after " << line;
    return std::vector<std::string>(engine.lines().begin() + static_cast<std::ptrdiff_t>(first), engine.lines().end());
}

std::string first_pv_move(const std::string& info) {
    const std::size_t at = info.find(" pv ");
    if (at == std::string::npos) return "";
    const std::size_t end = info.find(' ', at + 4);
    return info.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

}  // namespace

// Threads the system will not give (no memory under the limit for their stacks and
// states, or no thread left) are refused in a line that says how many the engine
// keeps: those it had. It answers and plays on.
TEST(ThreadLimits, ThreadsTheSystemRefusesAreRefusedAndPlayGoesOn) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    struct row {
        std::string kibibytes;
        int threads;
    };
    for (const row& limit : {row{"400000", 64}, row{"1500000", 1024}}) {
        SCOPED_TRACE(limit.kibibytes);
        engine_session engine("/bin/sh", under_limit(limit.kibibytes));
        engine.send("uci");
        ASSERT_TRUE(engine.read_until_prefix("uciok", ENGINE_TIMEOUT));
        engine.send("setoption name Style value Strong");
        engine.send("setoption name Threads value 4");
        const std::string threads = std::to_string(limit.threads);
        const auto answers = until_answer(engine, "setoption name Threads value " + threads + "\nisready", "readyok");
        EXPECT_EQ(lines_starting(answers, "info string").size(), 1u);
        EXPECT_EQ(lines_starting(answers, "info string option Threads: no memory for " + threads +
                                              " threads, the engine keeps 4")
                      .size(),
                  1u);
        for (const std::string position : {"position startpos", "position startpos moves e2e4 e7e5"}) {
            engine.send(position);
            const auto search = until_answer(engine, "go depth 6", "bestmove");
            EXPECT_NE(bestmove_of(search.back()), "0000");
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_EQ(engine.error_output().find("terminate"), std::string::npos) << engine.error_output();
    }

    engine_session engine("/bin/sh", under_limit("400000", {"--style", "strong"}));
    start_protocol2(engine);
    EXPECT_EQ(exchange(engine, {"cores 4"}), std::vector<std::string>{});
    EXPECT_EQ(exchange(engine, {"cores 64"}),
              std::vector<std::string>{"telluser rookery: no memory for 64 threads; the engine keeps 4"});
    for (const std::string move : {"e2e4", "d2d4"}) {
        const auto answers = exchange(engine, {"new", "sd 5", move});
        ASSERT_FALSE(answers.empty());
        EXPECT_TRUE(starts_with(answers.back(), "move ")) << answers.back();
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// The helpers run only while the Strong style is in play: the Classic style, which
// searches with one thread, starts none whatever Threads says, and a change of style
// starts or ends them (the count the system refuses is said when the Strong style
// comes into play).
TEST(ThreadLimits, TheHelpersRunOnlyWhileTheStrongStyleIsInPlay) {
    engine_session engine;
    begin_uci_session(engine, {"setoption name Threads value 64"});
    // The main thread, the input's and perhaps a sanitizer's own.
    const int base = thread_count_of(engine.process_id());
    EXPECT_LE(base, 4);
    until_answer(engine, "setoption name Style value Strong\nisready", "readyok");
    EXPECT_EQ(thread_count_of(engine.process_id()), base + 63);
    until_answer(engine, "setoption name Style value Classic\nisready", "readyok");
    EXPECT_EQ(thread_count_of(engine.process_id()), base);
    engine.send("position startpos");
    EXPECT_NE(bestmove_of(until_answer(engine, "go depth 5", "bestmove").back()), "0000");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);

    if (SANITIZER_BUILD) return;
    // Under a limit of address space that 1024 threads' stacks exceed: the Classic
    // style takes the setting and plays; the Strong style, once chosen, refuses it.
    engine_session limited("/bin/sh", under_limit("1500000"));
    limited.send("uci");
    ASSERT_TRUE(limited.read_until_prefix("uciok", ENGINE_TIMEOUT));
    const auto classic = until_answer(limited, "setoption name Threads value 1024\nisready", "readyok");
    EXPECT_EQ(lines_starting(classic, "info string the Classic style searches with one thread").size(), 1u);
    limited.send("position startpos");
    EXPECT_NE(bestmove_of(until_answer(limited, "go depth 5", "bestmove").back()), "0000");
    const auto strong = until_answer(limited, "setoption name Style value Strong\nisready", "readyok");
    EXPECT_EQ(lines_starting(strong, "info string option Style: no memory for 1024 threads, the engine keeps 1").size(),
              1u);
    EXPECT_NE(bestmove_of(until_answer(limited, "go depth 5", "bestmove").back()), "0000");
    limited.send("quit");
    EXPECT_EQ(limited.wait_exit(ENGINE_TIMEOUT), 0);
}

// The thread that reads the input takes little memory: under a limit of address space
// that leaves the program a few megabytes the engine reads, answers and searches.
TEST(ThreadLimits, TheInputIsReadUnderATightLimit) {
    if (SANITIZER_BUILD) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    const engine_run run = run_program("/bin/sh", under_limit("15000"), "uci\nisready\nposition startpos\ngo depth 3\nquit\n",
                                       ENGINE_TIMEOUT);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const auto lines = split_lines(run.out);
    EXPECT_EQ(lines_starting(lines, "readyok").size(), 1u) << run.out;
    ASSERT_EQ(lines_starting(lines, "bestmove").size(), 1u) << run.out;
    EXPECT_NE(bestmove_of(lines_starting(lines, "bestmove")[0]), "0000");
}

// With many more threads than processors (here 64 a processor) the time limits and
// "stop" hold as with one: the main thread, which reads the clock and the input, is
// never starved by the helpers.
TEST(SlowThreadLimits, TheClockHoldsWithManyMoreThreadsThanProcessors) {
    const std::string threads = "128";
    engine_session engine("/bin/sh", on_two_processors());
    begin_uci_session(engine, {"setoption name Style value Strong", "setoption name Threads value " + threads});
    struct row {
        std::string go;
        double most_seconds;  // to the bestmove
    };
    for (const row& search : {row{"go movetime 200", 0.200 + 0.100}, row{"go wtime 1000 btime 1000 winc 10 binc 10", 0.400},
                              row{"go depth 60 movetime 500", 0.500 + 0.100}}) {
        SCOPED_TRACE(search.go);
        engine.send("position startpos moves e2e4");
        const double sent = seconds_now();
        until_answer(engine, search.go, "bestmove");
        EXPECT_LT(seconds_now() - sent, search.most_seconds);
    }
    engine.send("position startpos");
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double sent = seconds_now();
    until_answer(engine, "isready", "readyok");
    EXPECT_LT(seconds_now() - sent, 0.050);
    sent = seconds_now();
    until_answer(engine, "stop", "bestmove");
    EXPECT_LT(seconds_now() - sent, 0.100);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);

    engine_session xboard("/bin/sh", on_two_processors({"--style", "strong"}));
    start_protocol2(xboard);
    exchange(xboard, {"cores " + threads, "new", "st 1"});
    sent = seconds_now();
    xboard.send("e2e4");
    ASSERT_TRUE(xboard.read_until_prefix("move ", ENGINE_TIMEOUT));
    EXPECT_LT(seconds_now() - sent, 1.0 + 0.100);
    xboard.send("quit");
    EXPECT_EQ(xboard.wait_exit(ENGINE_TIMEOUT), 0);
}

// With several threads the move played may be a helper's: the last line reported
// before it is that move's line, in both protocols.
TEST(ThreadLimits, TheLastLineReportedIsTheLineOfTheMovePlayed) {
    engine_session engine;
    begin_uci_session(engine, {"setoption name Style value Strong", "setoption name Threads value 8"});
    const std::vector<std::string> positions = {
        "position startpos", "position startpos moves e2e4 e7e5 g1f3",
        "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "position fen 2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1"};
    for (int round = 0; round < 3; ++round) {
        for (const std::string& position : positions) {
            SCOPED_TRACE(position);
            engine.send(position);
            const auto search = until_answer(engine, SANITIZER_BUILD ? "go depth 7" : "go depth 9", "bestmove");
            const auto infos = lines_starting(search, "info depth");
            ASSERT_FALSE(infos.empty());
            EXPECT_EQ(first_pv_move(infos.back()), bestmove_of(search.back())) << infos.back();
        }
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);

    engine_session xboard({"--style", "strong"});
    start_protocol2(xboard);
    exchange(xboard, {"cores 8", "post"});
    for (const std::string opening : {"e2e4", "d2d4", "g1f3", "c2c4", "e2e3", "b1c3"}) {
        SCOPED_TRACE(opening);
        const auto answers = exchange(xboard, {"new", SANITIZER_BUILD ? "sd 7" : "sd 9", opening});
        ASSERT_FALSE(answers.empty());
        ASSERT_TRUE(starts_with(answers.back(), "move ")) << answers.back();
        const auto thinking = thinking_lines(answers);
        ASSERT_FALSE(thinking.empty());
        ASSERT_FALSE(thinking.back().pv.empty());
        EXPECT_EQ("move " + thinking.back().pv[0], answers.back());
    }
    xboard.send("quit");
    EXPECT_EQ(xboard.wait_exit(ENGINE_TIMEOUT), 0);
}

// Several lines with two threads, cut off by the clock at every moment of a depth: the
// last line reported for each rank names a different move, and the first the move
// played.
TEST(ThreadLimits, SeveralLinesCutOffByTheClockEndAsDistinctMoves) {
    engine_session engine;
    begin_uci_session(engine, {"setoption name Style value Strong", "setoption name Threads value 2",
                               "setoption name MultiPV value 3"});
    engine.send("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
    for (int movetime = 60; movetime <= 900; movetime += 70) {
        SCOPED_TRACE(movetime);
        const auto search = until_answer(engine, "go movetime " + std::to_string(movetime), "bestmove");
        std::map<long long, std::string> last_of_rank;
        for (const auto& info : lines_starting(search, "info depth")) {
            const long long rank = info_value(info, "multipv");
            if (rank > 0) last_of_rank[rank] = info;
        }
        ASSERT_EQ(last_of_rank.size(), 3u);
        std::set<std::string> moves;
        for (const auto& [rank, info] : last_of_rank) moves.insert(first_pv_move(info));
        EXPECT_EQ(moves.size(), 3u) << last_of_rank[1] << "\n" << last_of_rank[2] << "\n" << last_of_rank[3];
        EXPECT_EQ(first_pv_move(last_of_rank[1]), bestmove_of(search.back()));
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}
