// The Syzygy tables through the real binary, as GUIs set them: UCI's SyzygyPath and
// protocol 2's "egtpath syzygy" and option; the Strong style's root move kept to the
// tables' choice with their score and the hits counted; the folders refused (missing,
// empty, damaged) with a message while the engine plays on; the Classic style's note.
// Skipped without the shared tables of three and four pieces.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

namespace fs = std::filesystem;

const std::string TABLES = ROOKERY_SYZYGY_TABLES;

bool tables_present() { return fs::exists(fs::path(TABLES) / "KQvK.rtbw"); }

// Whether the binary was built with the probing library: it says so when asked to
// use tables.
bool built_with_tables() {
    const std::vector<std::string> lines = uci_exchange({"setoption name SyzygyPath value " + TABLES, "isready"});
    for (const std::string& line : lines)
        if (line.find("built without Fathom") != std::string::npos) return false;
    return true;
}

#define SKIP_WITHOUT_TABLES()                                                                \
    do {                                                                                     \
        if (!tables_present()) GTEST_SKIP() << "no tables of three and four pieces at " << TABLES; \
        if (!built_with_tables()) GTEST_SKIP() << "built without Fathom";                   \
    } while (false)

// The number after `field` in an info line, or -1.
long long field_of(const std::string& line, const std::string& field) {
    const std::regex pattern(" " + field + " (-?[0-9]+)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stoll(match[1]) : -1;
}

// The last info line with a score and a line.
std::string last_scored_line(const std::vector<std::string>& lines) {
    std::string found;
    for (const std::string& line : lines)
        if (starts_with(line, "info depth") && line.find(" pv ") != std::string::npos) found = line;
    return found;
}

// A folder of the test's own, removed at its end.
struct scratch_folder {
    fs::path path;
    scratch_folder() {
        static int count = 0;
        path = fs::temp_directory_path() /
               ("rookery-syzygy-" + std::to_string(getpid()) + "-" + std::to_string(count++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~scratch_folder() { fs::remove_all(path); }
};

// Ten endings of three and four pieces: the tables' verdict for the side to move and
// the moves the tables choose (those that keep it, nearest to zeroing in a win).
struct root_case {
    const char* fen;
    const char* verdict;
    std::set<std::string> moves;
};
const root_case ROOT_CASES[] = {
    {"8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "win", {"e1e5"}},                               // KQvK
    {"8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", "loss", {"d3d4"}},                              // the longest loss
    {"8/8/3k4/3r4/8/8/3R4/3K4 w - - 0 1", "draw", {"d2d5", "d1c1", "d1c2", "d1e1", "d1e2"}},  // not Rd3, Rd4
    {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", "win", {"e6d6", "e6f6"}},                      // not Kd5, Kf5
    {"k7/8/1K6/P7/8/8/8/8 w - - 0 1", "draw", {"a5a6", "b6a6", "b6b5", "b6c5", "b6c6", "b6c7"}},
    {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", "win", {"a1b2", "c1d3", "c1e2"}},               // not Be4, Bf5
    {"4k3/8/8/8/8/8/6r1/K2Q4 w - - 0 1", "win", {"d1h5"}},                              // KQvKR
    {"8/8/8/8/8/2k5/2p5/4K2R w - - 0 1", "win", {"e1e2"}},                              // the only win
    {"8/8/8/8/3k4/8/2pK4/8 w - - 0 1", "draw", {"d2c2"}},                               // the only draw
    {"8/8/8/8/8/2k5/2p5/4K2R b - - 0 1", "win", {"c2c1q", "c2c1r"}},                    // not c1=N, c1=B
};

// The score's sign and size say the verdict: far above any evaluation for a win (a
// mate where the search proved one), 0 for a draw.
bool score_says(const std::string& line, const std::string& verdict) {
    const long long centipawns = field_of(line, "score cp");
    const long long mate = field_of(line, "score mate");
    if (verdict == "draw") return centipawns == 0;
    const bool win = verdict == "win";
    if (mate != -1 && line.find("score mate") != std::string::npos) return win ? mate > 0 : mate < 0;
    return win ? centipawns > 40000 && centipawns < 50000 : centipawns < -40000 && centipawns > -50000;
}

TEST(SyzygyUci, TheRootMoveKeepsTheWinOrTheDraw) {
    SKIP_WITHOUT_TABLES();
    engine_session engine;
    begin_uci_session(engine, {"setoption name Style value Strong", "setoption name SyzygyPath value " + TABLES});
    EXPECT_NE(std::find(engine.lines().begin(), engine.lines().end(),
                        "info string Syzygy: 70 table files of up to 4 pieces in use"),
              engine.lines().end());
    for (const root_case& c : ROOT_CASES) {
        SCOPED_TRACE(c.fen);
        const std::size_t before = engine.lines().size();
        engine.send(std::string("position fen ") + c.fen);
        engine.send("go depth 6");
        const auto best = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
        ASSERT_TRUE(best);
        const std::vector<std::string> lines(engine.lines().begin() + static_cast<long>(before), engine.lines().end());
        EXPECT_TRUE(c.moves.count(bestmove_of(*best))) << *best;
        const std::string line = last_scored_line(lines);
        EXPECT_TRUE(score_says(line, c.verdict)) << line;
        // The line starts with the move played; the hits count the root's probes.
        EXPECT_NE(line.find(" pv " + bestmove_of(*best)), std::string::npos) << line;
        EXPECT_GT(field_of(line, "tbhits"), 0) << line;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// The fifty-move rule as Syzygy50MoveRule sets it: a win the rule would spoil is a
// draw to the engine, unless the rule is set aside.
TEST(SyzygyUci, TheFiftyMoveRuleOption) {
    SKIP_WITHOUT_TABLES();
    for (const bool rule : {true, false}) {
        SCOPED_TRACE(rule);
        const std::vector<std::string> lines = uci_exchange({
            "setoption name Style value Strong",
            "setoption name SyzygyPath value " + TABLES,
            std::string("setoption name Syzygy50MoveRule value ") + (rule ? "true" : "false"),
            "position fen 8/8/8/4k3/8/8/8/KBN5 w - - 90 80",
            "go depth 4",
        });
        const std::string line = last_scored_line(lines);
        EXPECT_TRUE(score_says(line, rule ? "draw" : "win")) << line;
    }
}

// A folder that is missing, empty or holds a damaged table is refused with a line
// saying why; the engine plays on without tables (no hits), and takes good ones after.
TEST(SyzygyUci, FoldersThatCannotServeAreRefusedAndTheEnginePlaysOn) {
    SKIP_WITHOUT_TABLES();
    scratch_folder empty;
    scratch_folder damaged;
    for (const std::string file : {"KRvK.rtbw", "KRvK.rtbz"})
        fs::copy_file(fs::path(TABLES) / file, damaged.path / file);
    fs::permissions(damaged.path / "KRvK.rtbw", fs::perms::owner_read | fs::perms::owner_write);
    fs::resize_file(damaged.path / "KRvK.rtbw", 100);
    const std::string missing = (empty.path / "none").string();
    const struct {
        std::string path;
        std::string message;
    } refusals[] = {
        {missing, "info string Syzygy: no folder " + missing},
        {empty.path.string(), "info string Syzygy: no tables in " + empty.path.string()},
        {damaged.path.string(),
         "info string Syzygy: KRvK.rtbw is cut short: the tables of " + damaged.path.string() + " are left out"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.path);
        const std::vector<std::string> lines = uci_exchange({
            "setoption name Style value Strong",
            "setoption name SyzygyPath value " + refusal.path,
            "position fen 8/8/8/8/8/2k5/2p5/4K2R w - - 0 1",
            "go depth 4",
            "setoption name SyzygyPath value " + TABLES,
            "go depth 4",
        });
        const std::vector<std::string> said = lines_starting(lines, "info string Syzygy");
        ASSERT_EQ(said.size(), 3u);
        EXPECT_EQ(said[0], refusal.message);
        EXPECT_EQ(said[1], "info string Syzygy: no tables in use; the engine plays on without them");
        EXPECT_EQ(said[2], "info string Syzygy: 70 table files of up to 4 pieces in use");
        const std::vector<std::string> best = lines_starting(lines, "bestmove");
        ASSERT_EQ(best.size(), 2u);
        EXPECT_EQ(bestmove_of(best[1]), "e1e2");
        // No tables, no hits shown; with them, hits.
        const auto first_search_end = std::find(lines.begin(), lines.end(), best[0]);
        for (auto line = lines.begin(); line != first_search_end; ++line)
            EXPECT_EQ(line->find("tbhits"), std::string::npos) << *line;
        EXPECT_GT(field_of(last_scored_line(lines), "tbhits"), 0);
    }
}

// The Classic style plays without tables, and says so when they are set.
TEST(SyzygyUci, TheClassicStyleSaysItPlaysWithoutTables) {
    SKIP_WITHOUT_TABLES();
    const std::vector<std::string> lines = uci_exchange({
        "setoption name SyzygyPath value " + TABLES,
        "position fen 8/8/8/8/8/2k5/2p5/4K2R w - - 0 1",
        "go depth 3",
    });
    const std::vector<std::string> said = lines_starting(lines, "info string Syzygy");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "info string Syzygy: the Classic style plays without tables; the Strong style uses them");
    for (const std::string& line : lines) EXPECT_EQ(line.find("tbhits"), std::string::npos) << line;
}

// Protocol 2: the features offer the tables, "egtpath syzygy" and the option set
// them, a refusal is told the user, and the engine plays the tables' move.
TEST(SyzygyXboard2, EgtpathAndTheOptionSetTheTables) {
    SKIP_WITHOUT_TABLES();
    engine_session engine;
    start_protocol2(engine);
    const std::vector<std::string> features = engine.lines();
    for (const char* feature : {"feature egt=\"syzygy\"", "feature option=\"SyzygyPath -path \"",
                                "feature option=\"SyzygyProbeDepth -spin 1 1 100\"",
                                "feature option=\"Syzygy50MoveRule -check 1\""})
        EXPECT_NE(std::find(features.begin(), features.end(), feature), features.end()) << feature;

    const auto answers = [&](const std::vector<std::string>& commands) {
        const std::size_t before = engine.lines().size();
        for (const std::string& command : commands) engine.send(command);
        engine.send("ping 7");
        EXPECT_TRUE(engine.read_until_prefix("pong 7", ENGINE_TIMEOUT));
        return std::vector<std::string>(engine.lines().begin() + static_cast<long>(before), engine.lines().end() - 1);
    };
    // The option is the user's: what is wrong with it is told in a window. "egtpath" comes
    // from the GUI's settings at every start: a folder that is not there is a comment.
    EXPECT_EQ(answers({"option Style=Strong", "option SyzygyPath=/no/such/folder"}),
              (std::vector<std::string>{
                  "feature myname=\"rookery 1.1 Strong\"", "telluser rookery: Syzygy: no folder /no/such/folder",
                  "telluser rookery: Syzygy: no tables in use; the engine plays on without them"}));
    EXPECT_EQ(answers({"egtpath syzygy /EGT/Syzygy"}),
              (std::vector<std::string>{"# Syzygy: no folder /EGT/Syzygy",
                                        "# Syzygy: no tables in use; the engine plays on without them"}));
    scratch_folder empty;
    EXPECT_EQ(answers({"egtpath syzygy /EGT/Syzygy:" + empty.path.string()}),
              (std::vector<std::string>{
                  "# Syzygy: no folder /EGT/Syzygy", "telluser rookery: Syzygy: no tables in " + empty.path.string(),
                  "telluser rookery: Syzygy: no tables in use; the engine plays on without them"}));
    EXPECT_EQ(answers({"egtpath syzygy " + TABLES}),
              (std::vector<std::string>{"# Syzygy: 70 table files of up to 4 pieces in use"}));
    EXPECT_EQ(answers({"option SyzygyPath=" + TABLES, "option SyzygyProbeDepth=3", "option Syzygy50MoveRule=0"}),
              (std::vector<std::string>{"# Syzygy: 70 table files of up to 4 pieces in use"}));
    engine.send("new");
    engine.send("setboard 8/8/8/8/8/2k5/2p5/4K2R w - - 0 1");
    engine.send("sd 5");
    engine.send("go");
    const auto move = engine.read_until_prefix("move ", ENGINE_TIMEOUT);
    ASSERT_TRUE(move);
    EXPECT_EQ(*move, "move e1e2");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

}  // namespace
