// The transposition table: its sizes and slot arithmetic, emptying it, the probe
// rules, always-replace, and mate scores kept relative to the storing node.
#include <unistd.h>

#include <random>

#include "search_support.h"

namespace {

struct slot_case {
    std::uint32_t key;
    int slot;
};

TEST(HashSlot, SignedRemainderMadeNonNegative) {
    const slot_case cases[] = {
        {0u, 0},
        {1u, 1},
        {4999999u, 4999999},
        {5000000u, 0},
        {5000001u, 1},
        {0x7FFFFFFFu, 2147483647 % 5000000},  // 2483647
        {0x80000000u, 2483648},               // -2147483648 read as signed
        {0xFFFFFFFFu, 1},                     // -1
        {0xFFFFFFFEu, 2},                     // -2
        {static_cast<std::uint32_t>(-5000000), 0},
        {static_cast<std::uint32_t>(-5000001), 1},
    };
    for (const slot_case& c : cases) EXPECT_EQ(hash_slot(c.key), c.slot) << "key " << c.key;
}

TEST(HashSlot, AHashAndItsNegationShareASlot) {
    for (const std::uint32_t key : {7u, 123456789u, 0x40000001u, 2147483647u}) {
        const std::uint32_t negated = static_cast<std::uint32_t>(-static_cast<std::int64_t>(key));
        EXPECT_EQ(hash_slot(key), hash_slot(negated)) << key;
    }
}

// At every size the slot is the signed remainder made non-negative, as it is for the
// default table: checked against the remainder of 64-bit arithmetic.
TEST(HashSlot, EverySizeTakesTheSignedRemainder) {
    std::mt19937 random(15);
    for (const int megabytes : {1, 16, 1000, DEFAULT_HASH_MEGABYTES}) {
        ASSERT_TRUE(resize_hash_table(megabytes));
        const std::int64_t entries = hash_table_entries;
        std::vector<std::uint32_t> keys = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu,
                                           static_cast<std::uint32_t>(entries), static_cast<std::uint32_t>(-entries),
                                           static_cast<std::uint32_t>(entries - 1), static_cast<std::uint32_t>(entries + 1)};
        for (int i = 0; i < 100000; ++i) keys.push_back(static_cast<std::uint32_t>(random()));
        for (const std::uint32_t key : keys) {
            const std::int64_t remainder = static_cast<std::int64_t>(static_cast<std::int32_t>(key)) % entries;
            ASSERT_EQ(hash_slot(key), remainder < 0 ? -remainder : remainder) << megabytes << " MB, key " << key;
        }
    }
}

// A table of M megabytes holds M * 1,000,000 / 44 entries; the default is today's
// 5,000,000. Sizes beyond the bounds are clamped.
TEST(HashTableSize, MegabytesGiveTheirEntries) {
    EXPECT_EQ(hash_table_megabytes(), DEFAULT_HASH_MEGABYTES) << "the table a process starts with";
    EXPECT_EQ(hash_table_entries, DEFAULT_HASH_ENTRIES);
    struct size_case {
        int asked;
        int megabytes;
        std::uint32_t entries;
    };
    const size_case cases[] = {
        {1, 1, 22727},       {16, 16, 363636}, {220, 220, 5000000}, {0, 1, 22727},
        {-40, 1, 22727},     {221, 221, 5022727},
    };
    for (const size_case& c : cases) {
        ASSERT_TRUE(resize_hash_table(c.asked)) << c.asked;
        EXPECT_EQ(hash_table_megabytes(), c.megabytes) << c.asked;
        EXPECT_EQ(hash_table_entries, c.entries) << c.asked;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(hash_table) % (1 << 21), 0u) << "on a huge-page boundary";
    }
}

// A resize and a clear both leave every entry empty; how full the table is follows.
TEST(HashTableSize, ResizeAndClearEmptyTheTable) {
    const auto fill = [] {
        for (std::uint32_t slot = 0; slot < hash_table_entries; slot += 2) hash_table[slot] = hash_entry{slot + 1, 3, HASH_EXACT, 40, {}};
    };
    ASSERT_TRUE(resize_hash_table(1));
    EXPECT_EQ(hash_full_permille(), 0);
    fill();
    EXPECT_EQ(hash_full_permille(), 500);
    clear_hash_table();
    EXPECT_EQ(hash_full_permille(), 0);
    for (std::uint32_t slot = 0; slot < hash_table_entries; ++slot) ASSERT_EQ(hash_table[slot].key, 0u) << slot;
    fill();
    ASSERT_TRUE(resize_hash_table(2));
    EXPECT_EQ(hash_full_permille(), 0);
    for (std::uint32_t slot = 0; slot < hash_table_entries; ++slot) ASSERT_EQ(hash_table[slot].key, 0u) << slot;
}

// A table larger than the machine's memory is refused, and the table in use stays
// as it was, entries and all.
TEST(HashTableSize, ARefusedSizeKeepsThePreviousTable) {
    const std::size_t physical = static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    if (physical >= MAX_HASH_MEGABYTES * HASH_MEGABYTE) GTEST_SKIP() << "the machine holds the largest table";
    ASSERT_TRUE(resize_hash_table(16));
    hash = 0x2468ACE1u;
    ply = 0;
    RecordHash(6, 55, HASH_EXACT);
    const hash_entry* const before = hash_table;
    EXPECT_FALSE(resize_hash_table(MAX_HASH_MEGABYTES));
    EXPECT_FALSE(resize_hash_table(INT32_MAX)) << "clamped to the largest, which is refused too";
    EXPECT_EQ(hash_table, before);
    EXPECT_EQ(hash_table_megabytes(), 16);
    EXPECT_EQ(hash_table_entries, 363636u);
    EXPECT_EQ(ProbeHash(6, -100, 100), 55);
}

// Tests below address the table through the global hash directly; the table starts
// zero in every test process.
class TranspositionTable : public testing::Test {
protected:
    void SetUp() override {
        ply = 0;
        hash = 0x1234ABCDu;
    }
    const hash_entry& entry() const { return hash_table[hash_slot(hash)]; }
};

TEST_F(TranspositionTable, RecordWritesTheWholeEntryForTheCurrentHash) {
    RecordHash(4, -230, HASH_BETA);
    EXPECT_EQ(entry().key, hash);
    EXPECT_EQ(entry().depth, 4);
    EXPECT_EQ(entry().flag, HASH_BETA);
    EXPECT_EQ(entry().value, -230);
}

TEST_F(TranspositionTable, ExactEntryServesItsDepthAndShallowerOnly) {
    RecordHash(3, 40, HASH_EXACT);
    EXPECT_EQ(ProbeHash(4, -100, 100), HASH_MISS);
    EXPECT_EQ(ProbeHash(3, -100, 100), 40);
    EXPECT_EQ(ProbeHash(2, -100, 100), 40);
    EXPECT_EQ(ProbeHash(0, -100, 100), 40);
}

TEST_F(TranspositionTable, ExactEntryIsReturnedOutsideTheWindow) {
    RecordHash(3, 40, HASH_EXACT);
    EXPECT_EQ(ProbeHash(3, 100, 200), 40);
    EXPECT_EQ(ProbeHash(3, -200, -100), 40);
}

TEST_F(TranspositionTable, BoundsAnswerWithTheCallersBoundNotTheStoredValue) {
    struct bound_case {
        int flag;
        int stored;
        int alpha;
        int beta;
        int expected;
    };
    const bound_case cases[] = {
        {HASH_ALPHA, -50, -40, 100, -40},        // upper bound at or below alpha: alpha
        {HASH_ALPHA, -50, -50, 100, -50},        // equal counts
        {HASH_ALPHA, -50, -60, 100, HASH_MISS},  // above alpha: no use
        {HASH_BETA, 70, -100, 60, 60},           // lower bound at or above beta: beta
        {HASH_BETA, 70, -100, 70, 70},
        {HASH_BETA, 70, -100, 80, HASH_MISS},
        {HASH_ALPHA, 500, -100, 80, HASH_MISS},  // an upper bound above beta says nothing
        {HASH_BETA, -500, -100, 80, HASH_MISS},  // a lower bound below alpha says nothing
    };
    for (const bound_case& c : cases) {
        RecordHash(2, c.stored, c.flag);
        EXPECT_EQ(ProbeHash(2, c.alpha, c.beta), c.expected)
            << "flag " << c.flag << " value " << c.stored << " window (" << c.alpha << ", " << c.beta << ")";
    }
}

TEST_F(TranspositionTable, ProbeChangesNothing) {
    RecordHash(5, 17, HASH_ALPHA);
    const hash_entry before = entry();
    EXPECT_EQ(ProbeHash(5, -1000, 1000), HASH_MISS);
    EXPECT_EQ(ProbeHash(9, -1000, 1000), HASH_MISS);
    EXPECT_EQ(std::memcmp(&before, &entry(), sizeof before), 0);
}

TEST_F(TranspositionTable, AShallowerStoreReplacesADeeperEntry) {
    RecordHash(8, 300, HASH_EXACT);
    RecordHash(1, -20, HASH_ALPHA);
    EXPECT_EQ(entry().depth, 1);
    EXPECT_EQ(ProbeHash(8, -1000, 1000), HASH_MISS);
    EXPECT_EQ(ProbeHash(1, -10, 1000), -10);
}

TEST_F(TranspositionTable, PositionsSharingASlotEvictEachOther) {
    const std::uint32_t first = 1234567u;
    const std::uint32_t second = first + 5000000u;  // same remainder
    const std::uint32_t third = static_cast<std::uint32_t>(-1234567);  // its negation
    ASSERT_EQ(hash_slot(first), hash_slot(second));
    ASSERT_EQ(hash_slot(first), hash_slot(third));

    hash = first;
    RecordHash(2, 111, HASH_EXACT);
    hash = second;
    EXPECT_EQ(ProbeHash(0, -1000, 1000), HASH_MISS) << "a different key in the slot is no match";
    RecordHash(2, 222, HASH_EXACT);
    hash = first;
    EXPECT_EQ(ProbeHash(0, -1000, 1000), HASH_MISS) << "evicted";
    hash = third;
    RecordHash(2, 333, HASH_EXACT);
    hash = second;
    EXPECT_EQ(ProbeHash(0, -1000, 1000), HASH_MISS) << "evicted by the negated hash";
    hash = third;
    EXPECT_EQ(ProbeHash(2, -1000, 1000), 333);
}

TEST_F(TranspositionTable, AnEmptySlotReadsAsAnExactZeroForHashZeroOnly) {
    hash = 0;
    EXPECT_EQ(ProbeHash(0, 50, 100), 0) << "an untouched slot is key 0, depth 0, exact, value 0";
    EXPECT_EQ(ProbeHash(1, 50, 100), HASH_MISS);
    hash = 5000000u;  // the same slot, another key
    EXPECT_EQ(ProbeHash(0, 50, 100), HASH_MISS);
}

TEST_F(TranspositionTable, OrdinaryScoresAreStoredUnchangedAtAnyPly) {
    ply = 7;
    RecordHash(1, 900, HASH_EXACT);
    EXPECT_EQ(entry().value, 900);
    ply = 2;
    EXPECT_EQ(ProbeHash(1, -1000, 1000), 900);
    RecordHash(1, -MATE_THRESHOLD, HASH_EXACT);  // the threshold itself is no mate
    EXPECT_EQ(entry().value, -MATE_THRESHOLD);
}

TEST_F(TranspositionTable, MateScoresAreKeptRelativeToTheStoringNode) {
    // Stored at ply 3: a mate for the side to move 7 plies from the root is 4 plies
    // from this node; found again at ply 5 the same mate lies 9 plies from the root.
    ply = 3;
    RecordHash(4, MATE_SCORE - 7, HASH_EXACT);
    EXPECT_EQ(entry().value, MATE_SCORE - 4);
    ply = 5;
    EXPECT_EQ(ProbeHash(4, -ROOT_BOUND, ROOT_BOUND), MATE_SCORE - 9);
    ply = 3;
    EXPECT_EQ(ProbeHash(4, -ROOT_BOUND, ROOT_BOUND), MATE_SCORE - 7);

    // Being mated: the same in the other direction.
    ply = 2;
    RecordHash(3, -(MATE_SCORE - 6), HASH_EXACT);
    EXPECT_EQ(entry().value, -(MATE_SCORE - 4));
    ply = 4;
    EXPECT_EQ(ProbeHash(3, -ROOT_BOUND, ROOT_BOUND), -(MATE_SCORE - 8));
    ply = 0;
    EXPECT_EQ(ProbeHash(3, -ROOT_BOUND, ROOT_BOUND), -(MATE_SCORE - 4));
}

TEST_F(TranspositionTable, MateBoundsAreComparedAtTheProbingPly) {
    // A lower bound of "mate in 3 plies from the node", stored at ply 1.
    ply = 1;
    RecordHash(2, MATE_SCORE - 4, HASH_BETA);
    // Probed at ply 1 the bound is still 99996: it reaches a beta of 99996 ...
    EXPECT_EQ(ProbeHash(2, 0, MATE_SCORE - 4), MATE_SCORE - 4);
    // ... but at ply 3 it is only 99994, short of the same beta.
    ply = 3;
    EXPECT_EQ(ProbeHash(2, 0, MATE_SCORE - 4), HASH_MISS);
    EXPECT_EQ(ProbeHash(2, 0, MATE_SCORE - 6), MATE_SCORE - 6);
}

// Whatever a slot holds, another position's entry under the same key included, no
// value read claims more than a node with a legal move can score: at most a mate by
// its next move, at least a mate by the opponent's reply.
TEST_F(TranspositionTable, NoValueReadLiesBeyondWhatTheNodeCanScore) {
    ply = 1;
    const int highest = MATE_SCORE - 2;     // the node mates at ply 2
    const int lowest = -(MATE_SCORE - 3);   // the node is mated at ply 3
    struct planted {
        int flag;
        int value;
        int alpha, beta;
        int expected;
    };
    const planted cases[] = {
        {HASH_EXACT, MATE_SCORE + 40, -ROOT_BOUND, ROOT_BOUND, highest},
        {HASH_EXACT, -MATE_SCORE - 40, -ROOT_BOUND, ROOT_BOUND, lowest},
        {HASH_EXACT, MATE_SCORE - 1, -ROOT_BOUND, ROOT_BOUND, highest},  // "mated here": never stored
        {HASH_ALPHA, -ROOT_BOUND - 7, -ROOT_BOUND, ROOT_BOUND, HASH_MISS},
        {HASH_BETA, ROOT_BOUND + 7, -ROOT_BOUND, ROOT_BOUND, HASH_MISS},
        // Bounds that bound nothing (a window edge past every score) stay harmless.
        {HASH_ALPHA, MATE_SCORE + 2, -ROOT_BOUND, ROOT_BOUND, HASH_MISS},
        {HASH_BETA, -MATE_SCORE - 2, -ROOT_BOUND, ROOT_BOUND, HASH_MISS},
        // Sound bounds still answer.
        {HASH_ALPHA, -300, -200, 200, -200},
        {HASH_BETA, MATE_SCORE - 10, 0, MATE_SCORE - 12, MATE_SCORE - 12},
    };
    for (const planted& c : cases) {
        hash_table[hash_slot(hash)] = hash_entry{hash, 9, c.flag, c.value, {}};
        EXPECT_EQ(ProbeHash(3, c.alpha, c.beta), c.expected) << "flag " << c.flag << " value " << c.value;
    }
}

}  // namespace
