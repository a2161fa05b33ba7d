// Iterative deepening: the printed lines, the end on a mate, the depth limits, the
// abort on time and what it leaves behind.
#include <climits>

#include "search_support.h"

namespace {


bool pv_table_is_clear() {
    for (const auto& row : pv)
        for (const move_rec& move : row)
            if (move.from != 0 || move.to != 0 || move.promote != 0 || move.creating_ep != 0 ||
                move.ep_capture != 0 || move.castle != 0 || move.score != 0)
                return false;
    return true;
}

// The line with the time column taken out, for comparing runs.
std::string without_time(const printed_line& line) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%3d %5d %9" PRIu64 " ", line.depth, line.score, line.nodes);
    return prefix + line.pv;
}

// Every printed line holds legal moves from the root, the nodes never decrease and
// the depths count up from 1.
void expect_sound_lines(const std::vector<printed_line>& lines) {
    std::uint64_t previous_nodes = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].depth, static_cast<int>(k) + 1) << lines[k].raw;
        EXPECT_GE(lines[k].nodes, previous_nodes) << lines[k].raw;
        previous_nodes = lines[k].nodes;
        EXPECT_EQ(lines[k].pv.find('-'), std::string::npos) << "an empty slot in '" << lines[k].raw << "'";
        EXPECT_TRUE(line_is_legal(lines[k].pv)) << lines[k].raw;
    }
}

TEST(Think, DepthLimitZeroOrLessPrintsNothingAndClearsTheLine) {
    for (const int depth : {0, -3}) {
        load_position(MIDDLEGAME_FEN);
        pv[0][0] = {16, 32, 0, 0, 0, 0, 5};
        pv[7][20] = {1, 2, 0, 0, 0, 0, 0};
        pv_length[0] = 3;
        nodes = 77;
        const std::vector<printed_line> lines = think_to_depth(depth);
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(pv_table_is_clear());
        EXPECT_EQ(pv_length[0], 3) << "the lengths are not cleared";
        EXPECT_EQ(nodes, 0u);
        EXPECT_EQ(done, 0);
    }
}

TEST(Think, ACheckmatedRootPrintsOneLineAndNoMove) {
    load_position(BLACK_CHECKMATED_FEN);
    const std::string before = position_signature();
    const std::vector<printed_line> lines = think_to_depth(10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].score, -MATE_SCORE);
    EXPECT_EQ(lines[0].nodes, 1u);
    EXPECT_EQ(lines[0].pv, "");
    char expected[64];
    std::snprintf(expected, sizeof expected, "  1 -100000 %5d         1 ", lines[0].seconds);
    EXPECT_EQ(lines[0].raw, expected);
    EXPECT_TRUE(is_no_move(pv[0][0]));
    EXPECT_EQ(position_signature(), before);
}

TEST(Think, AStalematedRootScoresZeroAtEveryDepth) {
    load_position(BLACK_STALEMATED_FEN);
    const std::vector<printed_line> lines = think_to_depth(5);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].depth, static_cast<int>(k) + 1);
        EXPECT_EQ(lines[k].score, 0);
        EXPECT_EQ(lines[k].nodes, k + 1) << "one root node per iteration";
        EXPECT_EQ(lines[k].pv, "");
        char expected[64];
        std::snprintf(expected, sizeof expected, "%3d     0 %5d %9d ", static_cast<int>(k) + 1, lines[k].seconds,
                      static_cast<int>(k) + 1);
        EXPECT_EQ(lines[k].raw, expected);
    }
    EXPECT_TRUE(is_no_move(pv[0][0]));
}

TEST(Think, IterationsStopAtThePlyLimitWhateverTheDepthLimit) {
    for (const int depth : {MAX_PLY, MAX_PLY + 1, 1000, INT32_MAX}) {
        load_position(BLACK_STALEMATED_FEN);
        const std::vector<printed_line> lines = think_to_depth(depth);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(MAX_PLY)) << "depth limit " << depth;
        EXPECT_EQ(lines.back().depth, MAX_PLY);
    }
}

TEST(Think, PrintedLinesAreLegalAndThePositionIsGivenBack) {
    for (const char* fen : {MIDDLEGAME_FEN, TACTICAL_FEN, START_FEN}) {
        load_position(fen);
        const std::string before = position_signature();
        const std::vector<printed_line> lines = think_to_depth(4);
        ASSERT_EQ(lines.size(), 4u) << fen;
        expect_sound_lines(lines);
        EXPECT_EQ(position_signature(), before) << fen;
        EXPECT_EQ(ply, 0);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(lines.back().pv, root_line());
        EXPECT_EQ(lines.back().pv.rfind(coordinate_text(pv[0][0]) + " ", 0), 0u);
        EXPECT_EQ(lines.back().nodes, nodes);
    }
}

TEST(Think, ASecondSearchOverAFilledTableStillPrintsLegalLines) {
    // Below the root the second search is answered from the first one's entries:
    // its lines must not pick up rows the table answers left behind.
    load_position(TACTICAL_FEN);
    clear_hash_table();
    const std::vector<printed_line> first = think_to_depth(4);
    const std::uint64_t first_nodes = nodes;
    const std::vector<printed_line> second = think_to_depth(4);
    ASSERT_EQ(second.size(), 4u);
    expect_sound_lines(second);
    EXPECT_LT(nodes, first_nodes);
    EXPECT_FALSE(is_no_move(pv[0][0]));
}

TEST(Think, TheSameSearchGivesTheSameLinesApartFromTheTime) {
    load_position(MIDDLEGAME_FEN);
    clear_hash_table();
    const std::vector<printed_line> first = think_to_depth(4);
    clear_hash_table();
    load_position(MIDDLEGAME_FEN);
    const std::vector<printed_line> second = think_to_depth(4);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(without_time(second[k]), without_time(first[k]));
}

TEST(Think, RunningOutOfTimeGivesBackThePositionExactly) {
    load_position(MIDDLEGAME_FEN);
    play_game_move("d3d8");  // a game move in the history below the search
    mode = MODE_COMMAND_LOOP;
    max_time = 0;
    const std::string before = position_signature();
    const std::vector<printed_line> lines = think_to_depth(MAX_PLY);

    EXPECT_EQ(done, 1);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(hply, 1);
    EXPECT_EQ(position_signature(), before);
    check_position_invariants();
    EXPECT_EQ(nodes, 4096u) << "with no time at all the first clock reading stops the search";
    ASSERT_FALSE(lines.empty()) << "the first iterations finish within 4096 nodes";
    EXPECT_LT(lines.size(), static_cast<std::size_t>(MAX_PLY));
    for (const printed_line& line : lines) EXPECT_LT(line.nodes, 4096u) << line.raw;
    expect_sound_lines(lines);

    move_rec move{};
    ASSERT_TRUE(find_generated_move(coordinate_text(pv[0][0]), move)) << "pv[0][0] is a move of the root";
    EXPECT_TRUE(make_move(move));
    take_back();

    // The engine searches normally afterwards.
    mode = MODE_NONE;
    const std::vector<printed_line> again = think_to_depth(2);
    EXPECT_EQ(again.size(), 2u);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(position_signature(), before);
}

TEST(Think, OnlyTheCommandLoopsSearchesWatchTheClock) {
    for (const std::int16_t driver : {MODE_NONE, MODE_PERFT, MODE_BENCHMARK}) {
        load_position(MIDDLEGAME_FEN);
        clear_hash_table();
        mode = driver;
        max_time = 0;
        const std::vector<printed_line> lines = think_to_depth(4);
        EXPECT_EQ(lines.size(), 4u) << "mode " << driver;
        EXPECT_GT(nodes, 8192u) << "the search passed the nodes at which the clock would be read";
        EXPECT_EQ(done, 0);
    }
}

TEST(Think, ATimeBudgetNotYetSpentLetsTheSearchFinish) {
    load_position(MIDDLEGAME_FEN);
    clear_hash_table();
    mode = MODE_COMMAND_LOOP;
    max_time = 1000;
    const std::vector<printed_line> lines = think_to_depth(4);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_GT(nodes, 4096u);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(stop_time, start_time + 1000);
}

TEST(Think, TheDeadlineCannotOverflow) {
    load_position(START_FEN);
    mode = MODE_COMMAND_LOOP;
    max_time = INT32_MAX;
    think_to_depth(1);
    EXPECT_EQ(stop_time - start_time, std::int64_t{INT32_MAX});
    EXPECT_GT(stop_time, start_time);
    EXPECT_EQ(done, 0);
}

// White mates at once with Bh6 (the bishop uncovers the queen's check on the eighth
// rank and takes g7 from the king); Bb4 uncovers the same check, but the king
// escapes to g7, and Bf8+ Kg8 brings the same position back.
constexpr const char* DISCOVERED_MATE_FEN = "3Q1Bk1/5p1p/6p1/8/8/8/5PPP/6K1 w - - 0 1";

// Fills the slot of the position after `move` with an exact score, as a search at
// ply 1 would have stored it.
void plant_after(const char* move, int depth, int value) {
    play_game_move(move);
    ply = 1;
    RecordHash(depth, value, HASH_EXACT);
    ply = 0;
    take_back();
    refresh_root_moves();
}

TEST(Think, AMateOnlyTheTableVouchesForDoesNotEndTheDeepening) {
    // The table claims that after Bb4+ Black is mated at ply 5 (mate in 3), as the
    // circle retreat, check, retreat leaves it. A depth-1 search sees that claim but
    // not the mate in one, which only a node with depth left below Bh6 can find.
    load_position(DISCOVERED_MATE_FEN);
    clear_hash_table();
    plant_after("f8b4", 20, -(MATE_SCORE - 5));
    const std::vector<printed_line> lines = think_to_depth(20);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].score, MATE_SCORE - 5) << lines[0].raw;
    EXPECT_EQ(lines.back().score, MATE_SCORE - 1) << lines.back().raw;
    EXPECT_EQ(lines.size(), 2u) << "the mate in one is proved at depth 2";
    EXPECT_EQ(coordinate_text(move_to_play()), "f8h6");
}

TEST(Think, AMateIsProvedOnlyByADepthThatReachesIt) {
    for (int depth = 1; depth <= 40; ++depth) {
        for (int plies = 0; plies <= 40; ++plies) {
            const int winning = MATE_SCORE - plies;
            EXPECT_EQ(mate_proved(winning, depth), depth > plies) << depth << " " << plies;
            EXPECT_EQ(mate_proved(-winning, depth), depth > plies) << depth << " " << plies;
        }
        EXPECT_FALSE(mate_proved(0, depth));
        EXPECT_FALSE(mate_proved(MATE_THRESHOLD, depth));
        EXPECT_FALSE(mate_proved(-MATE_THRESHOLD, depth));
    }
}

TEST(Think, WhateverTheTableHoldsTheRootScoreStaysWithinTheMateScores) {
    // Entries no search of this engine would store, under the keys of every position
    // after a root move: the root still reports a score a position can have, and a
    // mate in one only where it finds one itself.
    for (const int value : {ROOT_BOUND + 5, -ROOT_BOUND - 5, MATE_SCORE, -MATE_SCORE, MATE_SCORE - 1}) {
        for (const int flag : {HASH_EXACT, HASH_ALPHA, HASH_BETA}) {
            load_position(ROOK_UP_FEN);
            clear_hash_table();
            for (int i = first_move[0]; i < first_move[1]; ++i) {
                if (!make_move(move_list[i])) continue;
                hash_table[hash_slot(hash)] = hash_entry{hash, 30, flag, value, {}};
                take_back();
            }
            refresh_root_moves();
            for (const printed_line& line : think_to_depth(4)) {
                EXPECT_LE(line.score, MATE_SCORE - 3) << value << " " << flag << ": " << line.raw;
                EXPECT_GE(line.score, -(MATE_SCORE - 2)) << value << " " << flag << ": " << line.raw;
            }
        }
    }
}

TEST(Think, MatesFoundByAnEarlierSearchKeepTheirDistance) {
    // The engine finds mate in 3, the game goes two plies along its line, and the next
    // search meets the entries the first one stored two plies deeper.
    load_position("8/k7/8/1K6/8/8/8/7R w - - 0 1");
    clear_hash_table();
    const std::vector<printed_line> first = think_to_depth(20);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back().score, MATE_SCORE - 5);
    ASSERT_GE(pv_length[0], 2);
    const std::string engine_move = coordinate_text(pv[0][0]);
    const std::string reply = coordinate_text(pv[0][1]);
    play_game_move(engine_move);
    play_game_move(reply);

    const std::vector<printed_line> second = think_to_depth(20);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back().score, MATE_SCORE - 3) << second.back().raw;
    for (const printed_line& line : second) {
        EXPECT_TRUE(line_is_legal(line.pv)) << line.raw;
        if (line.score > ROOT_WINDOW) {
            EXPECT_EQ(line.score, MATE_SCORE - 3) << line.raw;
        }
    }
}

// What the engine plays after a search: the recorded root move, or when none was
// recorded, the first legal move in the search's own order; nothing only when
// there is no legal move.
TEST(Think, TheMoveToPlayFallsBackOnTheFirstLegalMoveInSearchOrder) {
    // Bxd3 is the best-scored move but the bishop is pinned; castling (25) comes next.
    load_position("4r1k1/8/8/8/8/3q4/4B3/4K2R w K - 0 1");
    think_to_depth(0);
    const std::string before = position_signature();
    EXPECT_EQ(coordinate_text(move_to_play()), "e1g1");
    EXPECT_EQ(position_signature(), before);

    load_position("4r1k1/8/8/8/8/3q4/4B3/4K2R w K - 0 1");
    think_to_depth(2);
    const move_rec recorded = pv[0][0];
    ASSERT_FALSE(is_no_move(recorded));
    EXPECT_TRUE(same_move(move_to_play(), recorded));

    for (const char* fen : {BLACK_CHECKMATED_FEN, BLACK_STALEMATED_FEN}) {
        load_position(fen);
        think_to_depth(0);
        EXPECT_TRUE(is_no_move(move_to_play())) << fen;
        think_to_depth(3);
        EXPECT_TRUE(is_no_move(move_to_play())) << fen;
    }
}

}  // namespace
