// UCI "go searchmoves ..." and "go mate N": the root moves a search may consider, and
// a search that ends once it has proved a mate short enough. In both styles.
#include <set>
#include <string>
#include <vector>

#include "protocol/uci_support.h"

namespace {

const std::vector<std::string> STYLES = {"Classic", "Strong"};

std::string style_option(const std::string& style) { return "setoption name Style value " + style; }

// The first move of an info line's pv, or "" for a line without one.
std::string first_pv_move(const std::string& line) {
    const auto at = line.find(" pv ");
    if (at == std::string::npos) return "";
    const std::string rest = line.substr(at + 4);
    return rest.substr(0, rest.find(' '));
}

// A back-rank mate by a1a8, and White's other moves beside it.
const std::string BACK_RANK = "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";

}  // namespace

// The search considers only the listed moves: its lines and its bestmove begin with
// one of them, also with several lines and when a node limit cuts it off before any
// move was searched. Moves that are malformed or illegal here are passed over; when no
// listed move is legal the search considers every move. The list ends at the next word
// of the go line.
TEST(UciSearchmoves, OnlyTheListedLegalMovesAreSearched) {
    struct searchmoves_case {
        std::string go;
        std::set<std::string> allowed;  // empty: every move
        int lines;  // MultiPV
        int deepest;  // the last depth reported, or 0 when it does not matter
    };
    const std::vector<searchmoves_case> cases = {
        {"go depth 4 searchmoves g1f1 h2h3", {"g1f1", "h2h3"}, 1, 4},
        {"go depth 4 searchmoves zz a1b8 h2h3 e7e5 a1a8x h2h3", {"h2h3"}, 1, 4},
        {"go searchmoves g2g3 depth 3", {"g2g3"}, 1, 3},
        {"go nodes 1 searchmoves h2h3", {"h2h3"}, 1, 0},
        {"go depth 4 searchmoves g1f1 h2h3", {"g1f1", "h2h3"}, 3, 4},
        // No listed move is legal: every move is, and the mate is found.
        {"go depth 3 searchmoves e2e4 a1b8", {}, 1, 2},
    };
    for (const auto& style : STYLES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(style + ", MultiPV " + std::to_string(c.lines) + ": " + c.go);
            const auto lines = uci_exchange(
                {style_option(style), "setoption name MultiPV value " + std::to_string(c.lines), BACK_RANK, c.go});
            const auto moves = best_moves(lines);
            ASSERT_EQ(moves.size(), 1u);
            if (c.allowed.empty()) {
                EXPECT_EQ(moves[0], "a1a8");
            } else {
                EXPECT_EQ(c.allowed.count(moves[0]), 1u) << moves[0];
            }
            std::set<std::string> first_moves;
            int deepest = 0;
            for (const auto& line : depth_reports(lines)) {
                const std::string first = first_pv_move(line);
                if (first.empty()) continue;
                if (!c.allowed.empty()) {
                    EXPECT_EQ(c.allowed.count(first), 1u) << line;
                }
                first_moves.insert(first);
                deepest = std::max<int>(deepest, static_cast<int>(info_value(line, "depth")));
                if (c.lines > 1) {
                    EXPECT_LE(info_value(line, "multipv"), static_cast<long long>(c.allowed.size())) << line;
                }
            }
            if (c.lines > 1) {
                EXPECT_EQ(first_moves, c.allowed) << "a line for each listed move";
            }
            if (c.deepest > 0) {
                EXPECT_EQ(deepest, c.deepest);
            }
        }
    }
}

// "go mate N" ends once the search has proved a mate in N moves or fewer. A longer
// mate, a mate against the side to move or none at all leave it an unlimited search,
// ended by "stop" or by a limit given with it.
TEST(UciMate, TheSearchEndsAtAMateInNMovesOrFewer) {
    const std::string mate_in_three = "position fen 8/k7/8/1K6/8/8/8/7R w - - 0 1";
    const std::string mated_in_one = "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1";
    struct mate_case {
        std::string position;
        std::string go;
        bool ends_by_itself;
        std::string last_score;  // of the last line, when the mate ended the search
        long long last_depth;    // of a search ended by its depth limit, else 0
    };
    const std::vector<mate_case> cases = {
        {mate_in_three, "go mate 3", true, "mate 3", 0},
        {mate_in_three, "go mate 5", true, "mate 3", 0},
        {mate_in_three, "go mate 2", false, "", 0},
        {mate_in_three, "go mate 2 depth 8", true, "", 8},
        {mated_in_one, "go mate 1", false, "", 0},
        {BACK_RANK, "go mate 1", true, "mate 1", 0},
        {BACK_RANK, "go mate 0 depth 2", true, "mate 1", 0},
    };
    for (const auto& style : STYLES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(style + ": " + c.position + ", " + c.go);
            engine_session engine;
            begin_uci_session(engine, {style_option(style)});
            engine.send(c.position);
            engine.send(c.go);
            // A search that goes on answers when told to stop, or once it has searched
            // the deepest depth (which the Strong style, answered by its table, soon
            // reaches here).
            auto answer = engine.read_until_prefix("bestmove", c.ends_by_itself ? ENGINE_TIMEOUT : 0.5);
            const bool answered_by_itself = answer.has_value();
            if (!answered_by_itself) {
                engine.send("stop");
                answer = engine.read_until_prefix("bestmove", ENGINE_TIMEOUT);
            }
            ASSERT_TRUE(answer);
            const auto infos = depth_reports(engine.lines());
            ASSERT_FALSE(infos.empty());
            if (!c.ends_by_itself && answered_by_itself) {
                // The Classic style's deepest depth is 32 plies, the Strong style's 127.
                const long long deepest = style == "Strong" ? 127 : 32;
                EXPECT_EQ(info_value(infos.back(), "depth"), deepest) << "the search went on to the deepest depth";
            }
            if (!c.last_score.empty()) {
                EXPECT_NE(infos.back().find(" score " + c.last_score + " "), std::string::npos) << infos.back();
            }
            if (c.last_depth > 0) {
                EXPECT_EQ(info_value(infos.back(), "depth"), c.last_depth);
            }
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(ENGINE_TIMEOUT), 0);
        }
    }
}
