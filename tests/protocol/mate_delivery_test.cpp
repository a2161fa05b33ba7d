// An announced mate is delivered, in both protocols and both styles. The table's mate
// lines can run in a circle (a retreat, a check, a retreat) whose length never
// shrinks; a deepening that ended on the first mate score it met took one of them at
// depth 1 and played the retreat instead of the mate in one. Through the binary: the
// searches that leave such a circle in the table, then the mate in one; and mates in
// one to three played out against stockfish after searches of other positions in the
// same process, each announced mate one move closer than the last.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "protocol/uci_support.h"
#include "search/search.h"

namespace {

const std::vector<std::string> STYLES = {"classic", "strong"};

std::vector<std::string> style_arguments(const std::string& style) { return {"--style", style}; }

// Black to move after Qd8+: Kg7 Bf8+ Kg8 Bh6 mates (after Bf8+ Kh8, Bh6 mates at
// once). Searched, it goes into the table as mated in two, and after Bf8+ Kg8 the
// retreat Bb4+ brings it back: a depth-1 search there sees a mate in three behind the
// retreat but not the mate in one behind Bh6, which the capture search cannot tell
// from a quiet bishop move.
const std::string CHECKED = "3Q2k1/5p1p/6p1/8/1B6/8/5PPP/6K1 b - - 0 1";
const std::vector<std::string> CIRCLE_MOVES = {"g8g7", "b4f8", "f8h6"};

// Mates of the side to move, checked with stockfish before they are played.
struct mate_problem {
    std::string fen;
    int moves;  // the mate takes this many moves of the mating side, and no fewer
};
const std::vector<mate_problem> PROBLEMS = {
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},                                         // Ra8, the back rank
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1},        // Qxf7, the scholar's mate
    {"3Q1Bk1/5p1p/6p1/8/8/8/5PPP/6K1 w - - 0 1", 1},                                  // Bh6, the circle's mate
    {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1},                                         // Ra1
    {"3Q4/5pkp/6p1/8/1B6/8/5PPP/6K1 w - - 0 1", 2},                                   // Bf8+ and Bh6
    {"6k1/5ppp/8/1b6/8/6P1/5PKP/3q4 b - - 0 1", 2},                                   // the same for Black
    {"1r5k/6pp/7N/3Q4/8/8/8/6K1 w - - 0 1", 2},                                       // Qg8+ Rxg8 Nf7, smothered
    {"k7/8/2K5/8/8/8/8/7Q w - - 0 1", 2},                                             // king and queen
    {"5rk1/5Npp/8/8/8/8/Q7/6K1 w - - 0 1", 3},                                        // Philidor's smothered mate
    {"6k1/q7/8/8/8/8/5nPP/5RK1 b - - 0 1", 3},                                        // the same for Black
    {"8/k7/8/1K6/8/8/8/7R w - - 0 1", 3},                                             // king and rook
    {"8/8/8/8/6k1/8/7q/4K3 b - - 0 1", 3},                                            // king and queen, for Black
};

// What the engine searches first, in the same process: the start, a Giuoco Piano,
// and the position that leaves the circle in the table.
const std::vector<std::string> EARLIER = {START_FEN_TEXT,
                                          "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 3 5",
                                          CHECKED};

std::string position_command(const std::string& fen, const std::vector<std::string>& moves) {
    std::string command = "position fen " + fen;
    if (!moves.empty()) command += " moves";
    for (const auto& move : moves) command += " " + move;
    return command;
}

std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "score mate 3", "score cp -20": the score an info line gives, or "".
std::string uci_score(const std::string& line) {
    static const std::regex pattern(R"( score ((cp|mate) -?\d+))");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? match[1].str() : "";
}

// The depth and score of an xboard search line ("  4 99997     0        32 b4f8 ").
struct search_report {
    int depth = 0;
    int score = 0;
};

std::optional<search_report> xboard_search_report(const std::string& line) {
    if (!is_search_line(line)) return std::nullopt;
    search_report report;
    std::sscanf(line.c_str(), "%d %d", &report.depth, &report.score);
    return report;
}

// For each move the engine announced, the last search line before it.
std::vector<search_report> reports_of_moves(const std::vector<std::string>& lines) {
    std::vector<search_report> reports;
    search_report last;
    for (const auto& line : lines) {
        if (const auto report = xboard_search_report(line)) last = *report;
        if (starts_with(line, "move ")) reports.push_back(last);
    }
    return reports;
}

// The lines of each search of a UCI exchange, each up to and including its bestmove.
std::vector<std::vector<std::string>> uci_searches(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> searches(1);
    for (const auto& line : lines) {
        searches.back().push_back(line);
        if (starts_with(line, "bestmove ")) searches.emplace_back();
    }
    searches.pop_back();
    return searches;
}

std::string last_depth_line(const std::vector<std::string>& search) {
    const auto infos = depth_reports(search);
    return infos.empty() ? "" : infos.back();
}

}  // namespace

// The engine finds the mate in two for Black to defend against, plays Bf8+ from the
// table, and after Kg8 mates with Bh6: the table's mate in three behind the retreat
// does not end the deepening at depth 1, whatever the budget.
TEST(UciMateDelivery, TheMateInOneIsPlayedWhereTheTableHoldsACircle) {
    for (const auto& style : STYLES) {
        for (const char* go : {"go depth 10", "go movetime 2000", "go wtime 5000 btime 5000", "go"}) {
            SCOPED_TRACE(style + ", " + go);
            const auto lines = uci_exchange({"position fen " + CHECKED, "go depth 10",
                                             position_command(CHECKED, {"g8g7"}), "go depth 10",
                                             position_command(CHECKED, {"g8g7", "b4f8", "g7g8"}), go},
                                            ENGINE_TIMEOUT, style_arguments(style));
            EXPECT_EQ(best_moves(lines), CIRCLE_MOVES);
            const auto searches = uci_searches(lines);
            ASSERT_EQ(searches.size(), 3u);
            const std::vector<std::string> scores = {"mate -2", "mate 2", "mate 1"};
            for (std::size_t i = 0; i < searches.size(); ++i)
                EXPECT_EQ(uci_score(last_depth_line(searches[i])), scores[i]) << last_depth_line(searches[i]);
            EXPECT_GE(info_value(last_depth_line(searches[2]), "depth"), 2) << "the deepening stopped at depth 1";
        }
    }
}

// The same as an xboard game: the engine plays Black's forced Kg7, then, told to go,
// White's Bf8+, and the reply Kg8 leaves it the mate in one.
TEST(XboardMateDelivery, TheMateInOneIsPlayedWhereTheTableHoldsACircle) {
    for (const auto& style : STYLES) {
        for (const char* budget : {"sd 10", "st 2", "time 6000"}) {
            SCOPED_TRACE(style + ", " + budget);
            const engine_run run =
                run_engine(style_arguments(style),
                           "new\nforce\n" + std::string(budget) + "\nsetboard " + CHECKED + "\ngo\nforce\ngo\ng7g8\nquit\n",
                           ENGINE_TIMEOUT);
            const auto lines = split_lines(run.out);
            EXPECT_EQ(announced_moves(run.out), CIRCLE_MOVES) << run.out;
            EXPECT_EQ(lines.back(), "1-0 {White mates}");
            const auto reports = reports_of_moves(lines);
            ASSERT_EQ(reports.size(), 3u) << run.out;
            EXPECT_EQ(mate_moves(reports[0].score), -2) << run.out;
            EXPECT_EQ(mate_moves(reports[1].score), 2) << run.out;
            EXPECT_EQ(reports[2].score, MATE_SCORE - 1) << run.out;
            EXPECT_GE(reports[2].depth, 2) << "the deepening stopped at depth 1:\n" << run.out;
        }
    }
}

namespace {

// stockfish at full strength, one process for a whole test: the oracle that a problem
// is what it claims, and the defender, who holds out as long as the mate allows.
class stockfish_player {
public:
    explicit stockfish_player(const std::string& program) : engine_(program, {}) {
        engine_.send("uci");
        EXPECT_TRUE(engine_.read_until_prefix("uciok", ENGINE_TIMEOUT)) << "stockfish gave no uciok";
    }
    ~stockfish_player() {
        engine_.send("quit");
        engine_.wait_exit(ENGINE_TIMEOUT);
    }

    struct answer {
        std::string move;   // "" when it has none
        std::string score;  // of its last completed depth: "mate 0" when it is mated
    };

    answer search(const std::string& position, int depth) {
        engine_.send(position);
        engine_.send("go depth " + std::to_string(depth));
        answer result;
        while (const auto line = engine_.read_line(ENGINE_TIMEOUT)) {
            if (starts_with(*line, "info") && !uci_score(*line).empty()) result.score = uci_score(*line);
            if (starts_with(*line, "bestmove ")) {
                const std::string move = bestmove_of(*line);
                if (move != "(none)") result.move = move;
                return result;
            }
        }
        ADD_FAILURE() << "stockfish gave no bestmove for " << position;
        return result;
    }

private:
    engine_session engine_;
};

// A move of the engine under test, with the mate its last completed depth announced
// (in moves; 0 for none).
struct announced_move {
    std::string move;
    int mate_in = 0;
};

// The engine under test, spoken to in one of its protocols, in one process for the
// whole test.
class mating_engine {
public:
    virtual ~mating_engine() = default;
    // A search of a position that is no problem: it only leaves its entries in the table.
    virtual void search_elsewhere(const std::string& fen) = 0;
    // The engine's move in the game from `fen` after `moves`, whose last one (if any)
    // is the opponent's reply to the engine's previous move.
    virtual announced_move play(const std::string& fen, const std::vector<std::string>& moves) = 0;
    // Checks how the engine takes the end of the game it has just won by mate.
    virtual void expect_mate_seen(const std::string& fen, const std::vector<std::string>& moves) = 0;
    // Ends the process and checks that it left cleanly.
    void finish() {
        engine_.send("quit");
        EXPECT_EQ(engine_.wait_exit(ENGINE_TIMEOUT), 0);
        EXPECT_EQ(engine_.error_output(), "");
    }

protected:
    explicit mating_engine(const std::string& style) : engine_(style_arguments(style)) {}
    engine_session engine_;
};

class uci_mating_engine : public mating_engine {
public:
    explicit uci_mating_engine(const std::string& style) : mating_engine(style) {
        engine_.send("uci");
        EXPECT_TRUE(engine_.read_until_prefix("uciok", ENGINE_TIMEOUT));
    }
    void search_elsewhere(const std::string& fen) override { search(position_command(fen, {}), "go depth 6"); }
    announced_move play(const std::string& fen, const std::vector<std::string>& moves) override {
        // A clock as a GUI sends it: well over a second a move.
        return search(position_command(fen, moves), "go wtime 60000 btime 60000 winc 500 binc 500");
    }
    // Mated, the loser's position has no move for the engine either.
    void expect_mate_seen(const std::string& fen, const std::vector<std::string>& moves) override {
        const announced_move none = search(position_command(fen, moves), "go depth 3");
        EXPECT_EQ(none.move, "0000");
    }

private:
    announced_move search(const std::string& position, const std::string& go) {
        engine_.send(position);
        engine_.send(go);
        announced_move result;
        while (const auto line = engine_.read_line(ENGINE_TIMEOUT)) {
            if (starts_with(*line, "info depth")) {
                const std::string score = uci_score(*line);
                result.mate_in = starts_with(score, "mate ") ? std::stoi(score.substr(5)) : 0;
            }
            if (starts_with(*line, "bestmove ")) {
                result.move = bestmove_of(*line);
                return result;
            }
        }
        ADD_FAILURE() << "no bestmove for " << position;
        return result;
    }
};

class xboard_mating_engine : public mating_engine {
public:
    explicit xboard_mating_engine(const std::string& style) : mating_engine(style) { engine_.send("xboard"); }
    void search_elsewhere(const std::string& fen) override {
        engine_.send("force");
        engine_.send("sd 6");
        engine_.send("setboard " + fen);
        engine_.send("go");
        next_move();
    }
    announced_move play(const std::string& fen, const std::vector<std::string>& moves) override {
        // Before each move xboard sends the clocks: a minute each, three seconds a move.
        if (moves.empty()) {
            engine_.send("force");
            engine_.send("setboard " + fen);
        }
        engine_.send("time 6000");
        engine_.send("otim 6000");
        engine_.send(moves.empty() ? "go" : moves.back());
        return next_move();
    }
    // The mating move is followed by the result line.
    void expect_mate_seen(const std::string& fen, const std::vector<std::string>& moves) override {
        const bool white_mated = (fen.find(" w ") != std::string::npos) == (moves.size() % 2 == 1);
        const auto result = engine_.read_until([](const std::string& line) { return line.find(" {") != std::string::npos; },
                                               ENGINE_TIMEOUT);
        EXPECT_EQ(result.value_or("no result line"), white_mated ? "1-0 {White mates}" : "0-1 {Black mates}");
    }

private:
    announced_move next_move() {
        announced_move result;
        while (const auto line = engine_.read_line(ENGINE_TIMEOUT)) {
            if (const auto report = xboard_search_report(*line)) result.mate_in = mate_moves(report->score);
            if (starts_with(*line, "move ")) {
                result.move = lower_case(line->substr(5));
                return result;
            }
        }
        ADD_FAILURE() << "no move";
        return result;
    }
};

// Plays the problem out: the engine mates, stockfish defends. Each move of the engine
// announces the mate one move closer, and the last one mates.
void play_out(mating_engine& engine, stockfish_player& defender, const mate_problem& problem) {
    SCOPED_TRACE(problem.fen);
    std::vector<std::string> moves;
    std::vector<int> announced;
    bool mated = false;
    // A few moves more than the mate needs, to see how a missed one goes on.
    for (int turn = 0; turn < problem.moves + 3 && !mated; ++turn) {
        const announced_move move = engine.play(problem.fen, moves);
        ASSERT_FALSE(move.move.empty());
        ASSERT_NE(move.move, "0000") << "the engine found no move";
        moves.push_back(move.move);
        announced.push_back(move.mate_in);
        const auto reply = defender.search(position_command(problem.fen, moves), 12);
        if (reply.move.empty()) {
            ASSERT_EQ(reply.score, "mate 0") << "the game ended without a mate: " << position_command(problem.fen, moves);
            mated = true;
        } else {
            moves.push_back(reply.move);
        }
    }
    std::vector<int> countdown;
    for (int left = problem.moves; left >= 1; --left) countdown.push_back(left);
    EXPECT_EQ(announced, countdown) << position_command(problem.fen, moves);
    ASSERT_TRUE(mated) << position_command(problem.fen, moves);
    engine.expect_mate_seen(problem.fen, moves);
}

void expect_problems_mated(const std::string& stockfish, const std::function<std::unique_ptr<mating_engine>()>& start) {
    stockfish_player oracle(stockfish);
    for (const auto& problem : PROBLEMS)
        ASSERT_EQ(oracle.search("position fen " + problem.fen, 16).score, "mate " + std::to_string(problem.moves))
            << problem.fen;
    const std::unique_ptr<mating_engine> engine = start();
    for (const auto& fen : EARLIER) engine->search_elsewhere(fen);
    for (const auto& problem : PROBLEMS) play_out(*engine, oracle, problem);
    engine->finish();
}

}  // namespace

TEST(UciMateDelivery, AnnouncedMatesAreDeliveredAgainstStockfish) {
    REQUIRE_STOCKFISH(stockfish);
    for (const auto& style : STYLES) {
        SCOPED_TRACE(style);
        expect_problems_mated(stockfish, [&] { return std::make_unique<uci_mating_engine>(style); });
    }
}

TEST(XboardMateDelivery, AnnouncedMatesAreDeliveredAgainstStockfish) {
    REQUIRE_STOCKFISH(stockfish);
    for (const auto& style : STYLES) {
        SCOPED_TRACE(style);
        expect_problems_mated(stockfish, [&] { return std::make_unique<xboard_mating_engine>(style); });
    }
}
