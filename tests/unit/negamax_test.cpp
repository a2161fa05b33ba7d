// The principal search: mate and stalemate values, mates found at every distance,
// what it stores in the table and when the table answers it (its ply and history
// limits are in ply_limit_test.cpp).
#include <algorithm>

#include "search_support.h"

namespace {


// Loads small positions into the engine's global state, runs NegaMax on them and checks the
// returned score together with what the search leaves behind: the node count, the principal line
// in pv and pv_length, and the table entry for the current hash. A test that must not be helped by
// earlier results clears the table first, while the table tests plant an entry with RecordHash and
// set ply to 1, since the root does not take its answer from the table. entry_here reads the slot
// of the position now on the board, so it is meaningful after the search has taken its moves back.
// The slot is found by hash_slot, so the tests compare its key with hash before trusting the rest.
const hash_entry& entry_here() { return hash_table[hash_slot(hash)]; }

// Whether the side to move is checkmated.
bool checkmated() {
    // The generated list may hold moves that leave the own king attacked; make_move refuses those,
    // so a single accepted move is enough to rule out mate.
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            return false;
        }
    }
    // With side flipped, 1 - side names the player who had no move, so it is that player's king
    // that is tested. The second flip gives the turn back before returning; no legal move without
    // check is stalemate and yields false.
    side = static_cast<std::int16_t>(1 - side);
    const bool in_check = attacked(kings[1 - side]) != 0;
    side = static_cast<std::int16_t>(1 - side);
    return in_check;
}

TEST(NegaMax, NoLegalMoveScoresMateByPlyOrZeroWhateverTheWindowAndStoresNothing) {
    struct end_case {
        const char* fen;
        int at_ply;
        int depth;
        int alpha;
        int beta;
        int expected;
    };
    const end_case cases[] = {
        {BLACK_CHECKMATED_FEN, 0, 1, -ROOT_BOUND, ROOT_BOUND, -MATE_SCORE},
        {BLACK_CHECKMATED_FEN, 0, 4, -10, 10, -MATE_SCORE},
        {BLACK_CHECKMATED_FEN, 3, 1, -10, 10, -(MATE_SCORE - 3)},
        {BLACK_CHECKMATED_FEN, 7, 2, 500, 600, -(MATE_SCORE - 7)},
        {BLACK_STALEMATED_FEN, 0, 1, -ROOT_BOUND, ROOT_BOUND, 0},
        {BLACK_STALEMATED_FEN, 0, 3, 50, 60, 0},
        {BLACK_STALEMATED_FEN, 5, 2, -60, -50, 0},
    };
    for (const end_case& c : cases) {
        load_position(c.fen);
        ply = c.at_ply;
        // ply is set by hand, so this ply's list needs a start index before moves are generated. A
        // mate at ply 3 then scores -(MATE_SCORE - 3), which makes a nearer mate worse for the
        // mated side.
        first_move[ply] = 0;
        nodes = 0;
        EXPECT_EQ(NegaMax(c.depth, c.alpha, c.beta), c.expected) << c.fen << " at ply " << c.at_ply;
        EXPECT_EQ(nodes, 1u);
        EXPECT_EQ(pv_length[ply], ply);
        EXPECT_NE(entry_here().key, hash) << "nothing is stored for a side without moves";
    }
}

TEST(NegaMax, AtDepthOneTheCaptureSearchDoesNotSeeMateInOne) {
    load_position("7k/8/6K1/8/8/8/8/R7 w - - 0 1");
    // a1a8 mates, but after it depth 0 is left and the capture search takes over, which does not
    // look for a missing reply. The result is just the extra rook, 500.
    EXPECT_EQ(NegaMax(1, -ROOT_BOUND, ROOT_BOUND), 500);
}

// Mates for the side to move in 1, 2 and 3, and a side mated in 1, each with a single
// quickest first move (checked against an independent engine).
const mate_case mates[] = {
    {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, "a1a8"},
    {"r7/8/8/8/8/6k1/8/7K b - - 0 1", 1, "a8a1"},
    {"k7/8/8/1K6/8/8/8/7R w - - 0 1", 3, "b5b6"},  // a quiet king move first
    {"7r/8/8/8/1k6/8/8/K7 b - - 0 1", 3, "b4b3"},
    {"7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, "f6f7"},
    {"8/k7/8/1K6/8/8/8/7R w - - 0 1", 5, "b5c6"},
    {"1k6/7R/8/1K6/8/8/8/8 w - - 0 1", 5, "b5c6"},
    {"7r/8/8/8/1k6/8/K7/8 b - - 0 1", 5, "b4c3"},
    {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 2, "h8g8"},  // Black is mated whatever it does
};

TEST(NegaMax, FindsTheQuickestMateWithItsDistanceAndFirstMove) {
    for (const mate_case& c : mates) {
        load_position(c.fen);
        clear_hash_table();
        clear_pv();
        const std::string before = position_signature();
        // The mated side's node must have a depth left to notice it has no move.
        const int depth = c.plies + 1;
        const int score = NegaMax(depth, -ROOT_BOUND, ROOT_BOUND);
        // An odd distance means the side to move gives the mate, an even one that it suffers it: 3
        // plies give MATE_SCORE - 3, 2 plies give -(MATE_SCORE - 2).
        const int expected = c.plies % 2 == 1 ? MATE_SCORE - c.plies : -(MATE_SCORE - c.plies);
        EXPECT_EQ(score, expected) << c.fen;
        EXPECT_EQ(coordinate_text(pv[0][0]), c.first) << c.fen;
        EXPECT_EQ(position_signature(), before);

        const std::string line = root_line();
        EXPECT_TRUE(line_is_legal(line)) << c.fen;
        // The line can be shorter than the mate, because a node answered from the table passes no
        // moves up to its parent.
        if (pv_length[0] == c.plies) {
            // The whole line is there: it must end in the mate.
            for (int i = 0; i < c.plies; ++i) make_move(pv[0][i]);
            EXPECT_TRUE(checkmated()) << c.fen << ": " << line;
        }
    }
}

TEST(NegaMax, OneDepthShortOfTheMateSeesOnlyMaterial) {
    for (const mate_case& c : mates) {
        load_position(c.fen);
        clear_hash_table();
        // For a mate in one ply this is depth 1: the mated side's node is reached with depth 0 and
        // goes to the capture search. The score must therefore stay inside ROOT_WINDOW, away from
        // mate values.
        const int score = NegaMax(c.plies, -ROOT_BOUND, ROOT_BOUND);
        EXPECT_LT(score, ROOT_WINDOW) << c.fen;
        EXPECT_GT(score, -ROOT_WINDOW) << c.fen;
    }
}

TEST(NegaMax, DepthZeroIsTheCaptureSearchStoredWithItsTrueBound) {
    load_position(HANGING_QUEEN_FEN);
    // The true value that the cases clamp: the static -400 plus 900 for the queen taken.
    ASSERT_EQ(NegaMaxQuiescent(-ROOT_BOUND, ROOT_BOUND), 500);
    struct bound_case {
        int alpha;
        int beta;
        int value;
        int flag;
    };
    const bound_case cases[] = {
        {-10000, 10000, 500, HASH_EXACT},
        {499, 501, 500, HASH_EXACT},
        {-10000, 200, 200, HASH_BETA},  // clamped: only a lower bound
        {500, 900, 500, HASH_ALPHA},    // no better than alpha: an upper bound
        {700, 900, 700, HASH_ALPHA},
    };
    for (const bound_case& c : cases) {
        EXPECT_EQ(NegaMaxQuiescent(c.alpha, c.beta), c.value);
        // The table is kept between cases. At the root an old entry is not used as the answer, so
        // each call searches again and overwrites the same slot with its own bound.
        EXPECT_EQ(NegaMax(0, c.alpha, c.beta), c.value) << "(" << c.alpha << ", " << c.beta << ")";
        EXPECT_EQ(entry_here().key, hash);
        EXPECT_EQ(entry_here().depth, 0);
        EXPECT_EQ(entry_here().flag, c.flag) << "(" << c.alpha << ", " << c.beta << ")";
        EXPECT_EQ(entry_here().value, c.value);
    }
}

TEST(NegaMax, StoresTheRootResultWithItsBound) {
    // Every reply to every first move leaves the material level: the value is 0.
    struct root_case {
        int alpha;
        int beta;
        int value;
        int flag;
        bool has_line;
    };
    const root_case cases[] = {
        {-10, 10, 0, HASH_EXACT, true},
        {10, 20, 10, HASH_ALPHA, false},   // every move fails low
        {-20, -10, -10, HASH_BETA, false}, // the first move reaches beta
    };
    for (const root_case& c : cases) {
        load_position(START_FEN);
        clear_hash_table();
        clear_pv();
        // The true value 0 lies inside (-10, 10) and is exact; against (10, 20) it comes back as
        // alpha, 10, and against (-20, -10) as beta, -10.
        EXPECT_EQ(NegaMax(2, c.alpha, c.beta), c.value);
        EXPECT_EQ(entry_here().key, hash);
        EXPECT_EQ(entry_here().depth, 2);
        EXPECT_EQ(entry_here().flag, c.flag);
        EXPECT_EQ(entry_here().value, c.value);
        EXPECT_EQ(pv_length[0] > 0, c.has_line);
        EXPECT_EQ(!is_no_move(pv[0][0]), c.has_line) << "a root move enters the line only by raising alpha";
    }
}

TEST(NegaMax, TheRootAlwaysSearchesEvenWithADeepEntryForIt) {
    load_position(START_FEN);
    // 4242 is far from the real value 0, so an answer taken from this entry would show at once.
    RecordHash(20, 4242, HASH_EXACT);
    clear_pv();
    nodes = 0;
    EXPECT_EQ(NegaMax(1, -ROOT_BOUND, ROOT_BOUND), 0);
    // The root and its twenty first moves already make 21 nodes.
    EXPECT_GT(nodes, 20u);
    EXPECT_FALSE(is_no_move(pv[0][0]));
}

TEST(NegaMax, BelowTheRootTheTableAnswersWithAnEmptyLine) {
    struct answer_case {
        int depth;  // searched
        int flag;
        int stored;
        int alpha;
        int beta;
        int expected;
    };
    // An exact entry is returned as it is. An upper bound answers when it is not above alpha: -50
    // against alpha -40 gives -40. A lower bound answers when it reaches beta: 70 against beta 60
    // gives 60.
    const answer_case cases[] = {
        {2, HASH_EXACT, 123, -1000, 1000, 123},
        {0, HASH_EXACT, -77, -1000, 1000, -77},
        {3, HASH_EXACT, 2000, -1000, 1000, 2000},  // outside the window, returned as stored
        {2, HASH_ALPHA, -50, -40, 1000, -40},
        {2, HASH_BETA, 70, -1000, 60, 60},
    };
    for (const answer_case& c : cases) {
        load_position(TACTICAL_FEN);
        ply = 1;
        first_move[1] = 0;
        first_move[2] = -1;  // a generation would overwrite it
        // Depth 5 exceeds the depth searched in these cases, so the entry is deep enough to
        // answer.
        RecordHash(5, c.stored, c.flag);
        pv_length[1] = 7;  // stale
        nodes = 0;
        EXPECT_EQ(NegaMax(c.depth, c.alpha, c.beta), c.expected);
        // The table is asked before the node is counted, so an answered call leaves the count at
        // zero.
        EXPECT_EQ(nodes, 0u);
        EXPECT_EQ(first_move[2], -1);
        EXPECT_EQ(pv_length[1], 1) << "a table answer leaves no line for the parent to copy";
    }
}

TEST(NegaMax, AShallowerEntryDoesNotAnswerADeeperSearch) {
    load_position(TACTICAL_FEN);
    ply = 1;
    first_move[1] = 0;
    // Depth 1 is less than the 2 asked for below, so even an exact value must be passed over.
    RecordHash(1, 4242, HASH_EXACT);
    EXPECT_NE(NegaMax(2, -ROOT_BOUND, ROOT_BOUND), 4242);
}

TEST(NegaMax, ARepeatedSearchIsAnsweredFromTheTableBelowTheRoot) {
    load_position(MIDDLEGAME_FEN);
    clear_hash_table();
    clear_pv();
    nodes = 0;
    const int first = NegaMax(3, -ROOT_BOUND, ROOT_BOUND);
    const move_rec best = pv[0][0];
    EXPECT_GT(nodes, 100u);

    // The line is cleared but the table is not: the root's children were stored with depth 2, just
    // what a second search to depth 3 asks of them.
    clear_pv();
    nodes = 0;
    EXPECT_EQ(NegaMax(3, -ROOT_BOUND, ROOT_BOUND), first);
    EXPECT_EQ(nodes, 1u) << "only the root itself is searched again";
    EXPECT_TRUE(same_move(pv[0][0], best));
    EXPECT_EQ(pv_length[0], 1) << "the children answered from the table add no moves";
}

TEST(NegaMax, FailHardResultIsTheFullWindowValueClampedToTheWindow) {
    load_position(TACTICAL_FEN);
    clear_hash_table();
    const int value = NegaMax(2, -ROOT_BOUND, ROOT_BOUND);
    // The windows lie below, around and above the full value V: (V - 50, V - 49) must give V - 49,
    // (V, V + 1) gives V, and (V + 80, V + 81) gives V + 80.
    for (const int alpha : {-900, value - 50, value - 1, value, value + 1, value + 80}) {
        for (const int width : {1, 100}) {
            // Without this, bounds stored under the previous window could answer nodes of this
            // one, and the test would no longer compare independent searches.
            clear_hash_table();
            EXPECT_EQ(NegaMax(2, alpha, alpha + width), std::clamp(value, alpha, alpha + width))
                << "window (" << alpha << ", " << alpha + width << "), full value " << value;
        }
    }
}

TEST(NegaMax, LeavesThePositionAsItFoundItAndALegalLine) {
    for (const char* fen : {TACTICAL_FEN, MIDDLEGAME_FEN, START_FEN}) {
        load_position(fen);
        // A game move comes first so that the search starts with history behind it; its line still
        // begins at pv[0].
        play_game_move(std::string(fen) == START_FEN ? "e2e4" : "a2a3");
        clear_pv();
        const std::string before = position_signature();
        NegaMax(3, -ROOT_BOUND, ROOT_BOUND);
        // The signature is taken after the game move, so a difference here means the search did
        // not undo one of its own changes.
        EXPECT_EQ(position_signature(), before) << fen;
        check_position_invariants();
        EXPECT_GE(pv_length[0], 1);
        EXPECT_TRUE(line_is_legal(root_line())) << fen;
    }
}

}  // namespace
