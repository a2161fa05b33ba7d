// Move ordering: the selection step sort() and the principal-variation bonus of
// sort_pv().
#include "search_support.h"

namespace {

// Puts hand-made moves into the segment of the given ply; move k goes from square
// k + 1 to square k + 17 (only the identity and the score matter here).
void set_segment(int at_ply, const std::vector<int>& scores) {
    ply = at_ply;
    first_move[ply] = 10 * at_ply;
    first_move[ply + 1] = first_move[ply] + static_cast<int>(scores.size());
    for (std::size_t k = 0; k < scores.size(); ++k) {
        const int n = static_cast<int>(k);
        move_list[first_move[ply] + n] = {n + 1, n + 17, 0, 0, 0, 0, scores[k]};
    }
}

// The order in which a search node would meet the moves: sort(i) before slot i,
// reported as 1-based generation positions.
std::vector<int> search_order() {
    std::vector<int> order;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        sort(i);
        order.push_back(move_list[i].from);
    }
    return order;
}

TEST(SortSelection, BestFirstWithAnUnstableExchange) {
    // 0, 5, 0, 5: the second comes first and the first is swapped into its place, so
    // the fourth comes next, then the third, which now sits before the first.
    set_segment(0, {0, 5, 0, 5});
    EXPECT_EQ(search_order(), (std::vector<int>{2, 4, 3, 1}));
}

TEST(SortSelection, OrderForSeveralScoreSets) {
    struct order_case {
        std::vector<int> scores;
        std::vector<int> order;
    };
    const order_case cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4}},             // equal scores keep generation order
        {{7, 7, 7}, {1, 2, 3}},
        {{0, 900, 100, 25}, {2, 3, 4, 1}},
        {{300, 300, 900, 0, 300}, {3, 2, 1, 5, 4}},  // ties go to the earliest remaining slot
        {{11000, 900, 10400}, {1, 3, 2}},
        {{5}, {1}},
    };
    for (const order_case& c : cases) {
        set_segment(3, c.scores);
        EXPECT_EQ(search_order(), c.order) << "scores given as " << testing::PrintToString(c.scores);
    }
}

TEST(SortSelection, ExchangesWholeRecordsAndKeepsTheRestOfTheList) {
    ply = 1;
    first_move[1] = 20;
    first_move[2] = 23;
    const move_rec before = {5, 6, 0, 0, 0, 0, 0};  // a sentinel just before the segment
    move_list[19] = before;
    move_list[20] = {16, 32, 0, 0, 0, 0, 0};
    move_list[21] = {100, 116, 0, 0, 0, 0, 0};
    move_list[22] = {52, 36, 0, 20, 0, 0, 0};
    move_list[22].score = 4;
    move_list[22].promote = -7;
    move_list[22].ep_capture = 53;
    move_list[22].castle = -1;
    const move_rec after = {1, 2, 3, 4, 5, 1, 6};  // past the end: never a candidate
    move_list[23] = after;
    move_list[23].score = 99999;

    sort(20);
    EXPECT_EQ(move_list[20].from, 52);
    EXPECT_EQ(move_list[20].to, 36);
    EXPECT_EQ(move_list[20].promote, -7);
    EXPECT_EQ(move_list[20].creating_ep, 20);
    EXPECT_EQ(move_list[20].ep_capture, 53);
    EXPECT_EQ(move_list[20].castle, -1);
    EXPECT_EQ(move_list[20].score, 4);
    EXPECT_EQ(move_list[22].from, 16);
    EXPECT_EQ(move_list[22].to, 32);
    EXPECT_EQ(move_list[22].score, 0);
    EXPECT_EQ(move_list[21].from, 100);
    EXPECT_TRUE(same_move(move_list[19], before));
    EXPECT_TRUE(same_move(move_list[23], after));
    EXPECT_EQ(move_list[23].score, 99999);
}

TEST(SortSelection, FromAtOrPastTheEndLeavesTheSlotAlone) {
    set_segment(0, {3, 8});
    move_list[2] = {40, 41, 0, 0, 0, 0, 1};
    sort(2);
    EXPECT_EQ(move_list[2].from, 40);
    EXPECT_EQ(move_list[0].from, 1);
    EXPECT_EQ(move_list[1].from, 2);
}

// A position with quiet moves, captures up to a queen, and two promotions.
// White: Kg1, Rd1, pawn e7; Black: Kh8, Qd5, Nf8.
constexpr const char* ORDERING_FEN = "5n1k/4P3/8/3q4/8/8/8/3R2K1 w - - 0 1";

class PrincipalVariationBonus : public testing::Test {
protected:
    void SetUp() override {
        load_position(ORDERING_FEN);
        clear_pv();
        generate_moves();
    }
    // The index in this ply's list of the move with this text.
    int index_of(const std::string& text) const {
        for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
            if (coordinate_text(move_list[i]) == text) return i;
        return -1;
    }
    int bonus_count() const {
        int count = 0;
        for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
            if (move_list[i].score >= PV_BONUS) ++count;
        return count;
    }
};

TEST_F(PrincipalVariationBonus, AQuietPvMoveIsSearchedBeforeTakingTheQueen) {
    const int quiet = index_of("g1g2");
    const int takes_queen = index_of("d1d5");
    ASSERT_GE(quiet, 0);
    ASSERT_GE(takes_queen, 0);
    ASSERT_EQ(move_list[takes_queen].score, 900);
    pv[0][0] = move_list[quiet];
    pv[0][0].score = 12345;  // the score is no part of the match
    follow_pv = 1;

    sort_pv();
    EXPECT_EQ(follow_pv, 1);
    EXPECT_EQ(move_list[quiet].score, PV_BONUS);
    EXPECT_EQ(bonus_count(), 1);
    sort(first_move[ply]);
    EXPECT_EQ(coordinate_text(move_list[first_move[ply]]), "g1g2");
    // Then the best capture: e7xf8 promoting to a queen (300 + 900 - 100).
    sort(first_move[ply] + 1);
    EXPECT_EQ(coordinate_text(move_list[first_move[ply] + 1]), "e7f8q");
    EXPECT_EQ(move_list[first_move[ply] + 1].score, 1100);
}

TEST_F(PrincipalVariationBonus, PromotionsToDifferentPiecesAreDifferentMoves) {
    // e7e8 to queen, rook, bishop, knight; and e7xf8 likewise.
    pv[0][0] = {100, 116, KNIGHT, 0, 0, 0, 0};
    follow_pv = 1;
    sort_pv();
    EXPECT_EQ(follow_pv, 1);
    EXPECT_EQ(move_list[index_of("e7e8n")].score, 200 + PV_BONUS);
    EXPECT_EQ(move_list[index_of("e7e8q")].score, 800);
    EXPECT_EQ(bonus_count(), 1);
}

TEST_F(PrincipalVariationBonus, NoMatchingMoveTurnsFollowingOff) {
    const move_rec mismatches[] = {
        {0, 0, 0, 0, 0, 0, 0},             // the cleared table's "no move"
        {3, 115, 0, 0, 0, 0, 0},           // d1d8 runs into the queen on d5
        {100, 116, -KNIGHT, 0, 0, 0, 0},   // promote with the wrong colour's code
        {100, 116, 0, 0, 0, 0, 0},         // a plain push to the last rank
        {6, 22, 0, 0, 0, CASTLE_KINGSIDE, 0},  // g1g2 flagged as castling
        {6, 22, 0, 0, 21, 0, 0},           // g1g2 flagged as en passant
        {6, 22, 0, 38, 0, 0, 0},           // g1g2 flagged as a double push
    };
    const std::vector<int> scores_before = [] {
        std::vector<int> s;
        for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) s.push_back(move_list[i].score);
        return s;
    }();
    for (const move_rec& wanted : mismatches) {
        pv[0][0] = wanted;
        follow_pv = 1;
        sort_pv();
        EXPECT_EQ(follow_pv, 0) << "from " << wanted.from << " to " << wanted.to;
        EXPECT_EQ(bonus_count(), 0);
    }
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        EXPECT_EQ(move_list[i].score, scores_before[static_cast<std::size_t>(i - first_move[ply])]);
}

TEST(PrincipalVariationBonusAtDepth, ReadsRowZeroAtTheCurrentPlyAndMarksOnlyTheFirstMatch) {
    ply = 2;
    first_move[2] = 40;
    first_move[3] = 44;
    const move_rec duplicate = {20, 36, 0, 0, 0, 0, 0};
    move_list[40] = {16, 32, 0, 0, 0, 0, 0};
    move_list[41] = duplicate;
    move_list[42] = {21, 37, 0, 0, 0, 0, 0};
    move_list[43] = duplicate;
    clear_pv();
    pv[0][0] = move_list[40];  // other plies' moves do not count
    pv[0][1] = move_list[42];
    pv[0][2] = duplicate;
    pv_length[0] = 1;  // row 0 is read at this ply whatever its length says
    follow_pv = 1;

    sort_pv();
    EXPECT_EQ(follow_pv, 1);
    EXPECT_EQ(move_list[40].score, 0);
    EXPECT_EQ(move_list[41].score, PV_BONUS);
    EXPECT_EQ(move_list[42].score, 0);
    EXPECT_EQ(move_list[43].score, 0);
}

}  // namespace
