// Several principal variations: the root exclusion, the lines of each depth (ordered,
// distinct, legal, no more than the root's legal moves) and the move a search cut off
// inside a later line leaves to play.
#include <algorithm>
#include <set>

#include "search_support.h"

namespace {

std::string line_text(const pv_line& line) {
    std::string text;
    for (int i = 0; i < line.length; ++i) text += coordinate_text(line.moves[i]) + ' ';
    return text;
}

// What the report after each depth saw: the lines of that depth, and its score.
struct depth_report {
    int depth;
    int score;
    std::vector<pv_line> lines;
};
std::vector<depth_report> reports;

bool record_report(int depth, int score) {
    reports.push_back({depth, score, std::vector<pv_line>(pv_lines, pv_lines + pv_line_count)});
    return true;
}

// Deepens to `depth` with `lines` lines from a fresh table, as a UCI search does.
void deepen_lines(const char* fen, int lines, int depth) {
    load_position(fen);
    clear_hash_table();
    multi_pv = lines;
    max_depth = depth;
    max_time = 1 << 25;
    reports.clear();
    deepen(record_report);
}

int legal_moves_here() {
    generate_moves();
    int legal = 0;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            ++legal;
        }
    }
    return legal;
}

}  // namespace

TEST(RootExclusion, DropsExactlyTheExcludedMovesAndKeepsTheOrder) {
    load_position(START_FEN);
    ply = 0;
    generate_moves();
    const std::string all = generated_moves_text();
    drop_excluded_root_moves();
    EXPECT_EQ(generated_moves_text(), all) << "nothing excluded, nothing dropped";

    move_rec e2e4{}, g1f3{};
    ASSERT_TRUE(find_generated_move("e2e4", e2e4));
    ASSERT_TRUE(find_generated_move("g1f3", g1f3));
    excluded_root_moves[0] = g1f3;
    excluded_root_moves[1] = e2e4;
    excluded_root_move_count = 2;
    drop_excluded_root_moves();
    std::string expected = all;
    for (const char* gone : {"e2e4 ", "g1f3 "}) expected.erase(expected.find(gone), 5);
    EXPECT_EQ(generated_moves_text(), expected);
    EXPECT_EQ(first_move[1] - first_move[0], 18);
    excluded_root_move_count = 0;
}

// Each depth reports its lines best first, with distinct first moves, each a legal
// line; the best is the move to play and the score the report is given.
TEST(MultiPv, EachDepthReportsDistinctLinesBestFirst) {
    for (const char* fen : {TACTICAL_FEN, MIDDLEGAME_FEN, START_FEN}) {
        SCOPED_TRACE(fen);
        deepen_lines(fen, 3, 4);
        const std::string before = position_signature();
        ASSERT_EQ(reports.size(), 4u);
        for (const depth_report& report : reports) {
            SCOPED_TRACE(report.depth);
            ASSERT_EQ(report.lines.size(), 3u);
            EXPECT_EQ(report.score, report.lines[0].score);
            std::set<std::string> first_moves;
            for (std::size_t k = 0; k < report.lines.size(); ++k) {
                const pv_line& line = report.lines[k];
                ASSERT_GE(line.length, 1);
                EXPECT_TRUE(line_is_legal(line_text(line))) << line_text(line);
                first_moves.insert(coordinate_text(line.moves[0]));
                if (k > 0) {
                    EXPECT_LE(line.score, report.lines[k - 1].score);
                }
            }
            EXPECT_EQ(first_moves.size(), 3u);
        }
        EXPECT_TRUE(same_move(pv[0][0], pv_lines[0].moves[0]));
        EXPECT_EQ(root_line(), line_text(pv_lines[0]));
        EXPECT_EQ(excluded_root_move_count, 0);
        EXPECT_EQ(position_signature(), before);
    }
}

// More lines asked for than the root has legal moves: one line for each.
TEST(MultiPv, NoMoreLinesThanLegalMoves) {
    const char* three_moves = "k7/8/8/8/8/8/8/7K w - - 0 1";  // Kg1, Kg2, Kh2
    load_position(three_moves);
    ASSERT_EQ(legal_moves_here(), 3);
    for (const int asked : {3, 4, MAX_MULTI_PV}) {
        SCOPED_TRACE(asked);
        deepen_lines(three_moves, asked, 3);
        ASSERT_EQ(reports.size(), 3u);
        std::set<std::string> first_moves;
        for (const pv_line& line : reports.back().lines) first_moves.insert(coordinate_text(line.moves[0]));
        EXPECT_EQ(first_moves, (std::set<std::string>{"h1g1", "h1g2", "h1h2"}));
    }
    // A single legal move is a single line.
    deepen_lines("k7/8/8/8/8/8/1r6/K7 w - - 0 1", 5, 2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().lines.size(), 1u);
    EXPECT_EQ(coordinate_text(pv[0][0]), "a1b2");
}

// Cut off inside a later line of a depth, the search plays the first line of that
// depth, which was searched over every move, and not the partial best of the line it
// was cut off in (which excluded the best move).
TEST(MultiPv, ACutInALaterLineLeavesTheFirstLinesMove) {
    mode = MODE_UCI;
    deepen_lines(TACTICAL_FEN, 3, 5);
    ASSERT_EQ(reports.size(), 5u);
    const std::uint64_t all_nodes = nodes;
    const std::string depth_five_best = coordinate_text(reports.back().lines[0].moves[0]);
    // One node short of the end: inside the third line of depth 5.
    node_limit = all_nodes - 1;
    stop_limit_ms = NO_TIME_LIMIT;
    search_started_ms = milliseconds();
    arm_search_limits();
    deepen_lines(TACTICAL_FEN, 3, 5);
    next_poll = NO_POLL;
    node_limit = NO_NODE_LIMIT;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(coordinate_text(move_to_play()), depth_five_best);
    EXPECT_EQ(excluded_root_move_count, 0);
    EXPECT_EQ(ply, 0);
}
