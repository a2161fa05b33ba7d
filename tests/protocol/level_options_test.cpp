// The levels for people in both protocols: UCI_LimitStrength and UCI_Elo read,
// clamped or refused; a level's search keeps to a node budget that grows with the
// Elo; the Classic style says that the Strong style plays the levels; the level
// plays quick legal moves; and without it the search is the one it always was.
#include <regex>
#include <string>
#include <vector>

#include "protocol/protocol_support.h"
#include "protocol/uci_support.h"
#include "protocol/xboard2_support.h"

namespace {

const std::string LEVELS_IN_CLASSIC =
    "the Classic style plays at its full strength; the Strong style plays the levels";

// The lines the engine wrote from `from` on.
std::vector<std::string> lines_from(const engine_session& engine, std::size_t from) {
    return {engine.lines().begin() + static_cast<std::ptrdiff_t>(from), engine.lines().end()};
}

// Sends the commands, then "isready"; the lines written before "readyok".
std::vector<std::string> uci_answers(engine_session& engine, const std::vector<std::string>& commands) {
    const std::size_t before = engine.lines().size();
    for (const auto& command : commands) engine.send(command);
    engine.send("isready");
    EXPECT_TRUE(engine.read_until_prefix("readyok", ENGINE_TIMEOUT));
    std::vector<std::string> lines = lines_from(engine, before);
    lines.pop_back();
    return lines;
}

// The nodes of a search to depth 9 after 1 e4: at a level its budget's, cut off
// once the first depth is done; at full strength the search's own.
long long uci_search_nodes(engine_session& engine) {
    const std::size_t before = engine.lines().size();
    engine.send("position startpos moves e2e4");
    engine.send("go depth 9");
    EXPECT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT * 4));
    long long nodes = -1;
    for (const auto& line : lines_from(engine, before))
        if (info_value(line, "nodes") >= 0) nodes = info_value(line, "nodes");
    return nodes;
}

// The nodes of that search in a fresh process, at the Elo (none: without the level).
long long fresh_search_nodes(const std::string& elo) {
    engine_session engine({"--style", "strong"});
    if (elo.empty()) begin_uci_session(engine);
    else begin_uci_session(engine, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value " + elo});
    const long long nodes = uci_search_nodes(engine);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    return nodes;
}

}  // namespace

// The options' values in any case, clamped to the range or refused with the option
// unchanged, seen through the nodes of the level's search: the same budget for the
// same (clamped) Elo, a larger one for a higher level, and at the top of the range the
// search at full strength, node for node.
TEST(LevelOptions, UciValuesAreClampedOrRefusedAndTheBudgetGrowsWithTheElo) {
    struct level_case {
        std::string command;
        std::string answer;   // "" for none
        std::string same_as;  // the Elo whose search follows ("" for no level)
    };
    const std::vector<level_case> cases = {
        {"setoption name UCI_LimitStrength value true", "", "1600"},
        {"setoption name uci_elo value 99999", "", ""},
        {"setoption name UCI_Elo value many", "info string option UCI_Elo: \"many\" is not a number, the option is unchanged", ""},
        {"setoption name UCI_Elo value -30", "", "1200"},
        {"setoption name UCI_LIMITSTRENGTH value perhaps",
         "info string option UCI_LimitStrength: \"perhaps\" is neither true nor false, the option is unchanged", "1200"},
        {"setoption name UCI_Elo value 1800", "", "1800"},
        {"setoption name UCI_LimitStrength value false", "", ""},
    };
    const long long lowest = fresh_search_nodes("1200");
    const long long middle = fresh_search_nodes("1800");
    const long long full = fresh_search_nodes("");
    EXPECT_LT(lowest, middle);
    EXPECT_LT(middle, full);
    EXPECT_EQ(fresh_search_nodes("2400"), full);

    engine_session engine({"--style", "strong"});
    begin_uci_session(engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto answers = uci_answers(engine, {c.command, "ucinewgame"});
        EXPECT_EQ(answers, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer});
        const long long expected = c.same_as.empty() ? full : c.same_as == "1200" ? lowest
                                   : c.same_as == "1800" ? middle : fresh_search_nodes(c.same_as);
        EXPECT_EQ(uci_search_nodes(engine), expected);
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}

// The Classic style plays at its full strength and says so when the level is turned
// on; the Strong style takes it silently. Turned off, or never on, the level leaves
// the search as it was, node for node, in both styles; and an analysis ("go
// infinite") is the engine's at full strength.
TEST(LevelOptions, WithoutTheLevelTheSearchIsTheOneItWas) {
    const std::vector<std::string> search = {"position startpos moves d2d4 g8f6", "go depth 7"};
    for (const std::string style : {"classic", "strong"}) {
        SCOPED_TRACE(style);
        const auto depth_lines = [](const std::vector<std::string>& lines) {
            std::vector<std::string> kept;
            for (const auto& line : depth_reports(lines))
                kept.push_back(std::regex_replace(line, std::regex(R"( (nps|time) \d+)"), ""));
            for (const auto& line : lines_starting(lines, "bestmove")) kept.push_back(line);
            return kept;
        };
        const auto plain = depth_lines(uci_exchange(search, ENGINE_TIMEOUT, {"--style", style}));
        std::vector<std::string> turned_off = {"setoption name UCI_Elo value 1300",
                                               "setoption name UCI_LimitStrength value true",
                                               "setoption name UCI_LimitStrength value false"};
        turned_off.insert(turned_off.end(), search.begin(), search.end());
        const auto lines = uci_exchange(turned_off, ENGINE_TIMEOUT, {"--style", style});
        EXPECT_EQ(depth_lines(lines), plain);
        EXPECT_EQ(lines_starting(lines, "info string"),
                  style == "classic" ? std::vector<std::string>{"info string " + LEVELS_IN_CLASSIC}
                                     : std::vector<std::string>{});
    }

    engine_session engine({"--style", "strong"});
    begin_uci_session(engine, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1200"});
    const long long budget = uci_search_nodes(engine);
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until([](const std::string& line) { return info_value(line, "depth") >= 6; },
                                  ENGINE_TIMEOUT * 4));
    engine.send("stop");
    ASSERT_TRUE(engine.read_until_prefix("bestmove", ENGINE_TIMEOUT));
    long long analysed = -1;
    for (const auto& line : engine.lines())
        if (info_value(line, "nodes") >= 0) analysed = info_value(line, "nodes");
    EXPECT_GT(analysed, budget);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
}

// The lowest level plays a whole game against itself on a clock of ten seconds: every
// move is legal (the engine takes each "position" without a word) and comes at once.
TEST(LevelOptions, TheLowestLevelPlaysQuickLegalMoves) {
    engine_session engine({"--style", "strong"});
    begin_uci_session(engine, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1200"});
    std::string moves;
    int played = 0;
    for (; played < 120; ++played) {
        engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        const double sent = seconds_now();
        engine.send("go wtime 10000 btime 10000 winc 100 binc 100");
        const auto best = engine.read_until_prefix("bestmove ", ENGINE_TIMEOUT);
        ASSERT_TRUE(best) << "no bestmove at ply " << played + 1;
        if (!SANITIZER_BUILD) {
            EXPECT_LT(seconds_now() - sent, 0.25) << "ply " << played + 1;
        }
        const std::string move = bestmove_of(*best);
        if (move == "0000") break;
        moves += " " + move;
    }
    EXPECT_GT(played, 20);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(lines_starting(engine.lines(), "info string"), std::vector<std::string>{});
    EXPECT_EQ(engine.error_output(), "");
}

// Protocol 2 offers the same options, shows their values in the features it sends
// again, clamps the Elo, refuses what it cannot read, and tells the user in a window
// that the Classic style plays at full strength. The level's move comes from a
// search of its budget, the last thinking line the move's.
TEST(LevelOptions, Protocol2OptionsAreClampedRefusedAndPlayed) {
    struct option_case {
        std::string command;
        std::vector<std::string> answers;
        std::string features;  // the two options as the features then offer them
    };
    const std::vector<option_case> cases = {
        {"option UCI_Elo=1900", {}, "UCI_LimitStrength -check 0|UCI_Elo -spin 1900 1200 2400"},
        {"option UCI_LimitStrength=1", {"telluser rookery: " + LEVELS_IN_CLASSIC},
         "UCI_LimitStrength -check 1|UCI_Elo -spin 1900 1200 2400"},
        {"option UCI_Elo=100000", {}, "UCI_LimitStrength -check 1|UCI_Elo -spin 2400 1200 2400"},
        {"option UCI_Elo=-1", {}, "UCI_LimitStrength -check 1|UCI_Elo -spin 1200 1200 2400"},
        {"option UCI_Elo=", {"Error (bad option value): option UCI_Elo="}, "UCI_LimitStrength -check 1|UCI_Elo -spin 1200 1200 2400"},
        {"option UCI_LimitStrength=yes", {"Error (bad option value): option UCI_LimitStrength=yes"},
         "UCI_LimitStrength -check 1|UCI_Elo -spin 1200 1200 2400"},
        {"option UCI_LimitStrength=false", {}, "UCI_LimitStrength -check 0|UCI_Elo -spin 1200 1200 2400"},
        {"option UCI_LimitStrength=true", {"telluser rookery: " + LEVELS_IN_CLASSIC},
         "UCI_LimitStrength -check 1|UCI_Elo -spin 1200 1200 2400"},
    };
    engine_session engine;
    start_protocol2(engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(exchange(engine, {c.command}), c.answers);
        std::string offered;
        // 'feature option="NAME ..."': the text between the quotes.
        static const std::regex option_feature(R"re(feature option="(UCI_.*)")re");
        for (const auto& line : exchange(engine, {"protover 2"})) {
            std::smatch match;
            if (!std::regex_match(line, match, option_feature)) continue;
            if (!offered.empty()) offered += '|';
            offered += match[1].str();
        }
        EXPECT_EQ(offered, c.features);
    }
    // The lowest level plays in the Strong style: a move within its budget.
    exchange(engine, {"option Style=Strong", "post", "new", "st 30"});
    engine.send("go");
    const auto move = engine.read_until_prefix("move ", ENGINE_TIMEOUT * 4);
    ASSERT_TRUE(move);
    const std::vector<thinking_line> lines = thinking_lines(engine.lines());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("move " + lines.back().pv.front(), *move);
    quit_protocol2(engine);
}

// With four threads a level keeps to its budget too (the helpers stop at it once the
// main thread's first depth is done), and plays a move of its lines, over a few
// moves of a game.
TEST(UciLevel, FourThreadsPlayALevelWithinItsBudget) {
    const long long one_thread = fresh_search_nodes("1800");
    engine_session engine({"--style", "strong"});
    begin_uci_session(engine, {"setoption name Threads value 4", "setoption name UCI_LimitStrength value true",
                               "setoption name UCI_Elo value 1800"});
    std::string moves;
    for (int ply = 0; ply < 6; ++ply) {
        SCOPED_TRACE(ply);
        const std::size_t before = engine.lines().size();
        engine.send("position startpos moves e2e4" + moves);
        engine.send("go wtime 30000 btime 30000");
        const auto best = engine.read_until_prefix("bestmove ", ENGINE_TIMEOUT * 4);
        ASSERT_TRUE(best);
        long long nodes = -1;
        std::string last_pv;
        for (const auto& line : lines_from(engine, before)) {
            if (info_value(line, "nodes") >= 0) nodes = info_value(line, "nodes");
            if (line.find(" pv ") != std::string::npos) last_pv = line.substr(line.find(" pv ") + 4);
        }
        EXPECT_LE(nodes, one_thread * 2);
        const std::string move = bestmove_of(*best);
        ASSERT_NE(move, "0000");
        EXPECT_EQ(last_pv.substr(0, move.size()), move);
        moves += " " + move;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
    EXPECT_EQ(engine.error_output(), "");
}
