// The principal-variation table: clearing, recording a move with the child's line,
// and the root line as showPV prints it.
#include "search_support.h"

namespace {

move_rec marked(int n) { return {n, n + 16, 0, 0, 0, 0, n * 10}; }

bool identical(const move_rec& a, const move_rec& b) { return same_move(a, b) && a.score == b.score; }

TEST(PvTable, ClearZeroesEveryRecordButNotTheLengths) {
    for (int p = 0; p < MAX_PLY; ++p) {
        pv_length[p] = p + 3;
        for (int j = 0; j < MAX_PLY; ++j) pv[p][j] = {p + 1, j + 1, 7, 20, 21, -1, 99};
    }
    clear_pv();
    const move_rec zero{};
    for (int p = 0; p < MAX_PLY; ++p) {
        EXPECT_EQ(pv_length[p], p + 3);
        for (int j = 0; j < MAX_PLY; ++j) ASSERT_TRUE(identical(pv[p][j], zero)) << p << ", " << j;
    }
}

TEST(PvTable, RecordingPutsTheMoveBeforeTheChildsLine) {
    struct record_case {
        int at_ply;
        int child_length;
        std::vector<int> row;  // the moves of the row at and after at_ply, by mark
        int length;
    };
    const record_case cases[] = {
        {2, 5, {100, 3, 4}, 5},    // the child's two moves are copied behind
        {4, 5, {100}, 5},          // the child's line was empty: a line of one move
        {0, 3, {100, 1, 2}, 3},
        {29, 32, {100, 30, 31}, 32},  // the whole depth of the table
    };
    for (const record_case& c : cases) {
        clear_pv();
        const int p = c.at_ply;
        for (int j = 0; j < MAX_PLY; ++j) {
            pv[p + 1][j] = marked(j);
            pv[p][j] = marked(50 + j);  // old contents of the row
        }
        pv_length[p + 1] = c.child_length;
        record_pv(p, marked(100));

        EXPECT_EQ(pv_length[p], c.length) << "ply " << p;
        for (std::size_t k = 0; k < c.row.size(); ++k)
            EXPECT_TRUE(identical(pv[p][p + static_cast<int>(k)], marked(c.row[k])))
                << "ply " << p << " entry " << p + static_cast<int>(k);
        // Nothing outside the row's new line is touched.
        for (int j = 0; j < p; ++j) EXPECT_TRUE(identical(pv[p][j], marked(50 + j))) << "ply " << p << " entry " << j;
        for (int j = c.length; j < MAX_PLY; ++j)
            EXPECT_TRUE(identical(pv[p][j], marked(50 + j))) << "ply " << p << " entry " << j;
        for (int j = 0; j < MAX_PLY; ++j) EXPECT_TRUE(identical(pv[p + 1][j], marked(j)));
    }
}

TEST(PvTable, AChildLengthAtOrBelowThePlyLeavesAnEmptyLine) {
    clear_pv();
    pv_length[3] = 2;  // stale
    record_pv(2, marked(100));
    EXPECT_TRUE(identical(pv[2][2], marked(100)));
    EXPECT_EQ(pv_length[2], 2);
}

TEST(ShowPV, PrintsTheRootLineInCoordinates) {
    clear_pv();
    struct line_case {
        std::vector<move_rec> moves;
        int length;
        std::string text;
    };
    const line_case cases[] = {
        {{}, 0, "\n"},
        {{{20, 52, 0, 36, 0, 0, 0}}, 1, "e2e4 \n"},
        {{{20, 52, 0, 36, 0, 0, 0}, {}}, 2, "e2e4 -----\t\n"},  // an empty second slot
        {{{}, {100, 116, QUEEN, 0, 0, 0, 0}}, 2, "-----\te7e8q \n"},
        {{{100, 117, KNIGHT, 0, 0, 0, 0}, {20, 4, -QUEEN, 0, 0, 0, 0}, {4, 6, 0, 0, 0, CASTLE_KINGSIDE, 0}},
         3,
         "e7f8n e2e1q e1g1 \n"},  // promotions in lower case for either colour
        {{{20, 52, 0, 36, 0, 0, 0}, {99, 67, 0, 0, 0, 0, 0}}, 1, "e2e4 \n"},  // only up to the length
    };
    for (const line_case& c : cases) {
        clear_pv();
        for (std::size_t k = 0; k < c.moves.size(); ++k) pv[0][k] = c.moves[k];
        pv_length[0] = c.length;
        EXPECT_EQ(capture_stdout([] { showPV(); }), c.text);
    }
}

}  // namespace
