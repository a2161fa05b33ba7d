// UCI_ShowWDL and hashfull: the win/draw/loss chances on every line with a score
// when asked for, right after the score and its bound where GUIs read them, and the
// table's fill on every such line, in both styles.
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

const std::string MIDDLEGAME = "r1bq1rk1/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PP3PPP/2RQKB1R w K - 0 8";

struct chances {
    int win = -1, draw = -1, loss = -1;
};

// The chances of a line with a score, read where they must stand: straight after
// "score cp N" or "score mate N" and its bound; nothing when they are not there.
std::optional<chances> chances_of(const std::string& line) {
    static const std::regex pattern(R"( score (cp|mate) -?\d+( lowerbound| upperbound)? wdl (\d+) (\d+) (\d+)( |$))");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return std::nullopt;
    return chances{std::stoi(match[3]), std::stoi(match[4]), std::stoi(match[5])};
}

std::vector<std::string> score_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (starts_with(line, "info ") && line.find(" score ") != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace

// Every line with a score of a depth-6 search carries the chances, summing to 1000,
// and the table's fill in per mille, in both styles and with several lines; without
// the option, or once it is turned off again, only the fill.
TEST(UciWinDrawLoss, EveryScoreLineCarriesTheChancesAndTheFill) {
    struct run_case {
        const char* style;
        std::vector<std::string> commands;
        bool shown;
        std::size_t fewest_lines;
    };
    const std::vector<run_case> cases = {
        {"classic", {"setoption name UCI_ShowWDL value true", "position startpos", "go depth 6"}, true, 6},
        {"strong", {"setoption name UCI_ShowWDL value true", "position startpos", "go depth 6"}, true, 6},
        {"classic", {"setoption name UCI_ShowWDL value true", "setoption name MultiPV value 3",
                     "position fen " + MIDDLEGAME, "go depth 6"}, true, 18},
        {"strong", {"setoption name uci_showwdl value TRUE", "setoption name MultiPV value 3",
                    "position fen " + MIDDLEGAME, "go depth 6"}, true, 18},
        {"classic", {"position startpos", "go depth 6"}, false, 6},
        {"strong", {"position startpos", "go depth 6"}, false, 6},
        {"strong", {"setoption name UCI_ShowWDL value true", "setoption name UCI_ShowWDL value false",
                    "position startpos", "go depth 6"}, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << ": " << c.commands[0] << (c.shown ? " (shown)" : " (not shown)"));
        const auto lines = uci_exchange(c.commands, ENGINE_TIMEOUT, {"--style", c.style});
        const auto scored = score_lines(lines);
        EXPECT_GE(scored.size(), c.fewest_lines);
        for (const auto& line : scored) {
            EXPECT_TRUE(is_uci_line(line)) << line;
            const long long full = info_value(line, "hashfull");
            EXPECT_GE(full, 0) << line;
            EXPECT_LE(full, 1000) << line;
            const auto read = chances_of(line);
            if (!c.shown) {
                EXPECT_EQ(line.find("wdl"), std::string::npos) << line;
                continue;
            }
            ASSERT_TRUE(read) << line;
            EXPECT_EQ(read->win + read->draw + read->loss, 1000) << line;
        }
        EXPECT_EQ(best_moves(lines).size(), 1u);
    }
}

// A mate is certain for the side that mates and for the side mated; a finished game
// is what it is: mated a loss, stalemated a draw.
TEST(UciWinDrawLoss, MatesAndFinishedGamesAreCertain) {
    struct mate_case {
        std::string fen;
        std::string last_score;
    };
    const std::vector<mate_case> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "score mate 1 wdl 1000 0 0 "},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "score mate -1 wdl 0 0 1000 "},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "score mate 0 wdl 0 0 1000 "},
        {"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", "score cp 0 wdl 0 1000 0 "},
    };
    for (const char* style : {"classic", "strong"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << style << ": " << c.fen);
            const auto lines = uci_exchange({"setoption name UCI_ShowWDL value true", "position fen " + c.fen,
                                             "go depth 8"},
                                            ENGINE_TIMEOUT, {"--style", style});
            const auto scored = score_lines(lines);
            ASSERT_FALSE(scored.empty());
            EXPECT_NE(scored.back().find(c.last_score), std::string::npos) << scored.back();
            EXPECT_GE(info_value(scored.back(), "hashfull"), 0) << scored.back();
        }
    }
}

// A value that is neither true nor false is refused and leaves the option as it was.
TEST(UciWinDrawLoss, AValueNeitherTrueNorFalseIsRefused) {
    const auto lines = uci_exchange({"setoption name UCI_ShowWDL value true", "setoption name UCI_ShowWDL value 1",
                                     "position startpos", "go depth 2"});
    EXPECT_EQ(lines_starting(lines, "info string"),
              std::vector<std::string>{"info string option UCI_ShowWDL: \"1\" is neither true nor false, the option is unchanged"});
    for (const auto& line : score_lines(lines)) EXPECT_TRUE(chances_of(line)) << line;
}

// A search cut off inside a depth that had found a better move reports that move's
// line with a lower bound: its chances follow the bound, where python-chess reads
// both. In both styles, over node limits that cut depths at many points.
TEST(SlowUciWinDrawLoss, ACutLineCarriesTheChancesAfterItsBound) {
    const std::vector<std::string> positions = {
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1",
        "position startpos moves e2e4 d7d5",
    };
    int bounded = 0;
    for (const char* style : {"classic", "strong"}) {
        std::vector<std::string> commands = {"setoption name UCI_ShowWDL value true"};
        for (const auto& position : positions)
            for (const long long limit : {3000LL, 20000LL, 60000LL, 150000LL, 400000LL})
                commands.insert(commands.end(), {"setoption name Clear Hash", position, "go nodes " + std::to_string(limit)});
        for (const auto& line : score_lines(uci_exchange(commands, ENGINE_TIMEOUT, {"--style", style}))) {
            SCOPED_TRACE(testing::Message() << style << ": " << line);
            EXPECT_TRUE(is_uci_line(line));
            const auto read = chances_of(line);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->win + read->draw + read->loss, 1000);
            EXPECT_GE(info_value(line, "hashfull"), 0);
            if (line.find(" lowerbound wdl ") != std::string::npos) ++bounded;
        }
    }
    EXPECT_GT(bounded, 0) << "some cut-off depth found a better move";
}
