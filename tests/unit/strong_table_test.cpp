// The Strong style's transposition table: every field kept at its extremes, torn
// entries refused, replacement by depth and age, sizes, emptying, how full it is, and
// threads storing and probing the same buckets at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <random>
#include <thread>
#include <vector>

#include "strong/table.h"

namespace strong {

struct transposition_table_test_access {
    static std::size_t bucket_count(const transposition_table& table) { return table.bucket_count_; }
    static std::size_t bucket_of(const transposition_table& table, std::uint64_t key) { return table.bucket_index(key); }
    // The words of the entry at `slot` of key's bucket.
    static transposition_table::entry& entry_of(transposition_table& table, std::uint64_t key, int slot) {
        return table.buckets_[table.bucket_index(key)].entries[slot];
    }
};

namespace {

using access = transposition_table_test_access;

// The `index`-th key of bucket `bucket`: the bucket's first key (the least k with
// k * bucket_count / 2^64 = bucket) plus index.
std::uint64_t key_in_bucket(const transposition_table& table, std::size_t bucket, std::uint64_t index) {
    const unsigned __int128 count = access::bucket_count(table);
    const auto first = static_cast<std::uint64_t>(((static_cast<unsigned __int128>(bucket) << 64) + count - 1) / count);
    const std::uint64_t key = first + index;
    EXPECT_EQ(access::bucket_of(table, key), bucket) << "key " << key;
    return key;
}

struct stored_fields {
    int value;
    int eval;
    int depth;
    table_bound bound;
    std::uint16_t move;
};

void store(transposition_table& table, std::uint64_t key, const stored_fields& fields) {
    table.store(key, fields.value, fields.eval, fields.depth, fields.bound, fields.move);
}

void expect_found(const transposition_table& table, std::uint64_t key, const stored_fields& fields) {
    const table_probe found = table.probe(key);
    ASSERT_TRUE(found.hit) << "key " << key;
    EXPECT_EQ(found.value, fields.value) << "key " << key;
    EXPECT_EQ(found.eval, fields.eval) << "key " << key;
    EXPECT_EQ(found.depth, fields.depth) << "key " << key;
    EXPECT_EQ(found.bound, fields.bound) << "key " << key;
    EXPECT_EQ(found.move, fields.move) << "key " << key;
}

// Fields distinct in every part, for positions whose contents do not matter.
stored_fields plain(int depth, table_bound bound = BOUND_LOWER) { return {depth * 7 - 3, -depth, depth, bound, 100}; }

// ---- Entries ----------------------------------------------------------------

// Each field at the ends of its range, beside neighbours whose sign differs, under
// keys at both ends of the table (key 0 included, which an empty entry's zero words
// must not answer).
TEST(StrongTableEntry, EveryFieldComesBackAtItsExtremes) {
    const stored_fields cases[] = {
        {100001, 0, 5, BOUND_EXACT, 0x1234},
        {-100001, 1, 6, BOUND_EXACT, 0x4321},
        {TABLE_VALUE_LIMIT, TABLE_EVAL_LIMIT, TABLE_MAX_DEPTH, BOUND_LOWER, 0xFFFF},
        {-TABLE_VALUE_LIMIT, -TABLE_EVAL_LIMIT - 1, TABLE_MIN_DEPTH, BOUND_UPPER, 1},
        {MATE_SCORE - 3, 250, 12, BOUND_LOWER, 0x8001},  // mate in two
        {-(MATE_SCORE - 4), -250, 11, BOUND_UPPER, 0x7FFF},
        {-1, -32768, 0, BOUND_UPPER, 0},  // the capture search's depth, no move
        {0, -1, -1, BOUND_NONE, 0},       // an evaluation alone
        {1, 1, 250, BOUND_EXACT, 0x0F0F},
        {-2, 32767, 1, BOUND_NONE, 0x8000},
    };
    const std::uint64_t keys[] = {0, 1, std::uint64_t{1} << 63, UINT64_MAX, 0x9E3779B97F4A7C15};
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    for (const std::uint64_t key : keys) EXPECT_FALSE(table.probe(key).hit) << "empty table, key " << key;
    for (const stored_fields& fields : cases) {
        for (const std::uint64_t key : keys) {
            table.clear();
            store(table, key, fields);
            expect_found(table, key, fields);
            // Keys sharing the bucket and differing in one bit at either end find nothing.
            EXPECT_FALSE(table.probe(key ^ 1).hit) << key;
            EXPECT_FALSE(table.probe(key ^ (std::uint64_t{1} << 63)).hit) << key;
        }
    }
}

// An entry made of the data of one store and the check of another is refused
// under either key, whether the stores were of two positions or of one.
TEST(StrongTableEntry, ATornEntryIsNeverBelieved) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    const std::uint64_t first = key_in_bucket(table, 777, 0);
    const std::uint64_t second = key_in_bucket(table, 777, 1);
    struct words {
        std::uint64_t data;
        std::uint64_t check;
    };
    const auto stored = [&](std::uint64_t key, const stored_fields& fields) {
        table.clear();
        store(table, key, fields);
        const auto& slot = access::entry_of(table, key, 0);
        return words{slot.data, slot.check};
    };
    const words one = stored(first, {500, 20, 7, BOUND_EXACT, 11});
    const words other = stored(second, {-300, -8, 9, BOUND_LOWER, 12});
    const words again = stored(first, {40, 20, 8, BOUND_UPPER, 13});
    const struct {
        const char* name;
        words written;
        bool believed;
    } cases[] = {
        {"a whole entry", one, true},
        {"first's data, second's check", {one.data, other.check}, false},
        {"second's data, first's check", {other.data, one.check}, false},
        {"two stores of first", {one.data, again.check}, false},
        {"two stores of first, the other way", {again.data, one.check}, false},
    };
    for (const auto& c : cases) {
        table.clear();
        auto& slot = access::entry_of(table, first, 0);
        slot.data = c.written.data;
        slot.check = c.written.check;
        EXPECT_EQ(table.probe(first).hit || table.probe(second).hit, c.believed) << c.name;
    }
}

// ---- Replacement -------------------------------------------------------------

// A store of a position the bucket holds updates its entry, unless the entry is of
// this search and much deeper and the new value is not exact.
TEST(StrongTableReplacement, TheSamePositionIsUpdatedUnlessDeeperNow) {
    const struct {
        const char* name;
        int old_depth;
        int searches_since;
        int new_depth;
        table_bound new_bound;
        bool replaced;
    } cases[] = {
        {"deeper store", 3, 0, 8, BOUND_LOWER, true},
        {"one ply shallower", 10, 0, 9, BOUND_UPPER, true},
        {"far shallower", 10, 0, 2, BOUND_UPPER, false},
        {"far shallower, capture search", 10, 0, 0, BOUND_LOWER, false},
        {"far shallower but exact", 10, 0, 1, BOUND_EXACT, true},
        {"far shallower, the entry a search old", 10, 1, 1, BOUND_UPPER, true},
    };
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    const std::uint64_t key = 0xC0FFEE1234567890;
    for (const auto& c : cases) {
        table.clear();
        const stored_fields old_fields{111, 5, c.old_depth, BOUND_LOWER, 21};
        const stored_fields new_fields{-222, 6, c.new_depth, c.new_bound, 22};
        store(table, key, old_fields);
        for (int search = 0; search < c.searches_since; ++search) table.new_search();
        store(table, key, new_fields);
        SCOPED_TRACE(c.name);
        expect_found(table, key, c.replaced ? new_fields : old_fields);
    }
}

TEST(StrongTableReplacement, AStoreWithoutAMoveKeepsTheOldMove) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    const std::uint64_t key = 42;
    store(table, key, {10, 1, 4, BOUND_LOWER, 77});
    store(table, key, {20, 2, 5, BOUND_UPPER, 0});
    expect_found(table, key, {20, 2, 5, BOUND_UPPER, 77});
    store(table, key, {30, 3, 6, BOUND_EXACT, 88});
    expect_found(table, key, {30, 3, 6, BOUND_EXACT, 88});
}

// Four positions fill a bucket; a fifth takes the place of the shallowest.
TEST(StrongTableReplacement, AFullBucketGivesUpItsShallowestEntry) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    const int depths[] = {8, 2, 6, 4};
    for (std::uint64_t index = 0; index < 4; ++index) store(table, key_in_bucket(table, 5000, index), plain(depths[index]));
    for (std::uint64_t index = 0; index < 4; ++index) expect_found(table, key_in_bucket(table, 5000, index), plain(depths[index]));
    store(table, key_in_bucket(table, 5000, 4), plain(3));
    expect_found(table, key_in_bucket(table, 5000, 4), plain(3));
    EXPECT_FALSE(table.probe(key_in_bucket(table, 5000, 1)).hit) << "the depth 2 entry";
    for (const std::uint64_t index : {0, 2, 3}) expect_found(table, key_in_bucket(table, 5000, index), plain(depths[index]));
}

// A deep entry of this search outlives any number of shallow stores of other
// positions in its bucket; each of them is still found right after it is stored.
TEST(StrongTableReplacement, ADeepEntryOfThisSearchOutlivesShallowStores) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    const std::uint64_t deep = key_in_bucket(table, 9, 0);
    store(table, deep, plain(20));
    for (std::uint64_t index = 1; index < 60; ++index) {
        const std::uint64_t key = key_in_bucket(table, 9, index);
        store(table, key, plain(static_cast<int>(index % 7) - 1, BOUND_UPPER));
        expect_found(table, key, plain(static_cast<int>(index % 7) - 1, BOUND_UPPER));
    }
    expect_found(table, deep, plain(20));
}

// The same deep entry ages: a search later it still beats shallow entries of the
// current search, a few searches later it gives way to them.
TEST(StrongTableReplacement, ADeepEntryGivesWayOnceStale) {
    const struct {
        int searches_since;
        bool kept;
    } cases[] = {{1, true}, {4, false}, {10, false}};
    for (const auto& c : cases) {
        transposition_table table;
        ASSERT_TRUE(table.resize(1));
        const std::uint64_t deep = key_in_bucket(table, 12345, 0);
        store(table, deep, plain(20));
        for (int search = 0; search < c.searches_since; ++search) table.new_search();
        for (std::uint64_t index = 1; index <= 4; ++index) store(table, key_in_bucket(table, 12345, index), plain(1));
        EXPECT_EQ(table.probe(deep).hit, c.kept) << c.searches_since << " searches since";
        expect_found(table, key_in_bucket(table, 12345, 4), plain(1));
    }
}

// ---- Size and contents ----------------------------------------------------------

// Nothing is mapped until asked for: a table without memory misses and keeps nothing,
// and every other call on it is harmless.
TEST(StrongTableSize, NoMemoryUntilAskedFor) {
    transposition_table table;
    EXPECT_EQ(access::bucket_count(table), 0u);
    EXPECT_EQ(table.megabytes(), DEFAULT_HASH_MEGABYTES);
    table.prefetch(5);
    table.store(5, 1, 2, 3, BOUND_EXACT, 4);
    EXPECT_FALSE(table.probe(5).hit);
    EXPECT_FALSE(table.probe(0).hit);
    EXPECT_EQ(table.hashfull(), 0);
    table.new_search();
    table.clear();
    table.touch();
    ASSERT_TRUE(table.ensure_allocated());
    EXPECT_EQ(access::bucket_count(table), DEFAULT_HASH_MEGABYTES * HASH_MEGABYTE / 64);
    store(table, 5, plain(3));
    expect_found(table, 5, plain(3));
}

// A megabyte is 1,000,000 bytes, 15,625 buckets of 64 bytes.
TEST(StrongTableSize, MegabytesGiveTheirBuckets) {
    transposition_table table;
    for (const int megabytes : {1, 3, 220}) {
        ASSERT_TRUE(table.resize(megabytes));
        EXPECT_EQ(table.megabytes(), megabytes);
        EXPECT_EQ(access::bucket_count(table), megabytes * 15625u);
        store(table, UINT64_MAX, plain(2));  // the last bucket
        expect_found(table, UINT64_MAX, plain(2));
    }
}

// A size that cannot be had leaves the table as it was, entries and all; a size
// that can empties it.
TEST(StrongTableSize, ARefusedSizeKeepsTheTable) {
    transposition_table table;
    ASSERT_TRUE(table.resize(2));
    store(table, 99, plain(6));
    for (const int refused : {INT_MAX, 0, -1, INT_MIN}) {
        EXPECT_FALSE(table.resize(refused)) << refused;
        EXPECT_EQ(table.megabytes(), 2);
        expect_found(table, 99, plain(6));
    }
    ASSERT_TRUE(table.ensure_allocated());
    expect_found(table, 99, plain(6));
    ASSERT_TRUE(table.resize(1));
    EXPECT_FALSE(table.probe(99).hit);
}

// How full the table is counts the first 1000 entries (250 buckets) stored in this
// search only.
TEST(StrongTableContents, HashfullCountsThisSearchsEntries) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    EXPECT_EQ(table.hashfull(), 0);
    const auto fill = [&](std::size_t first_bucket, std::size_t buckets) {
        for (std::size_t bucket = first_bucket; bucket < first_bucket + buckets; ++bucket)
            for (std::uint64_t index = 0; index < 4; ++index) store(table, key_in_bucket(table, bucket, index), plain(3));
    };
    fill(0, 125);
    EXPECT_EQ(table.hashfull(), 500);
    fill(250, 1000);  // beyond the sample
    EXPECT_EQ(table.hashfull(), 500);
    table.new_search();
    EXPECT_EQ(table.hashfull(), 0);
    fill(100, 10);
    EXPECT_EQ(table.hashfull(), 40);
    fill(0, 250);
    EXPECT_EQ(table.hashfull(), 1000);
    table.touch();
    EXPECT_EQ(table.hashfull(), 1000) << "touching changes no entry";
    table.clear();
    EXPECT_EQ(table.hashfull(), 0);
}

// A clear empties every bucket, in each part of a table large enough to be zeroed
// by several threads.
TEST(StrongTableContents, ClearEmptiesEveryBucket) {
    transposition_table table;
    ASSERT_TRUE(table.resize(820));
    const std::size_t count = access::bucket_count(table);
    // Three parts of 820 MB where the machine has three cores; the buckets on either
    // side of each boundary, and the first and last.
    const std::size_t part_buckets = (count + 2) / 3;
    std::vector<std::uint64_t> keys = {0, UINT64_MAX};
    for (const std::size_t boundary : {part_buckets, 2 * part_buckets}) {
        keys.push_back(key_in_bucket(table, boundary - 1, 0));
        keys.push_back(key_in_bucket(table, boundary, 0));
    }
    std::mt19937_64 random(21);
    for (int index = 0; index < 1000; ++index) keys.push_back(random());
    for (const std::uint64_t key : keys) store(table, key, plain(4));
    for (const std::uint64_t key : keys) ASSERT_TRUE(table.probe(key).hit) << key;
    table.clear();
    for (const std::uint64_t key : keys) EXPECT_FALSE(table.probe(key).hit) << key;
}

// ---- Threads -------------------------------------------------------------------

// What a thread stores for `key` in its `variant`-th store: every field follows from
// the two, and the variant is the move, so a hit shows whether its fields are one
// store's for that key.
stored_fields fields_for(std::uint64_t key, std::uint16_t variant) {
    std::uint64_t mixed = key + 0x9E3779B97F4A7C15 * variant;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
    mixed ^= mixed >> 31;
    return {static_cast<int>(mixed % 200003) - 100001, static_cast<std::int16_t>(mixed >> 20),
            static_cast<int>((mixed >> 36) % 252) - 1, static_cast<table_bound>((mixed >> 60) & 3), variant};
}

// Six threads store and probe 64 positions crowded into 8 buckets for a second, so
// that entries are rewritten under each other's probes and stores: every hit must
// be, field for field, what some thread stored for that position.
TEST(StrongTableThreads, EveryHitIsOneStoreOfItsPosition) {
    transposition_table table;
    ASSERT_TRUE(table.resize(1));
    std::vector<std::uint64_t> keys;
    for (std::size_t bucket = 0; bucket < 8; ++bucket)
        for (std::uint64_t index = 0; index < 8; ++index) keys.push_back(key_in_bucket(table, bucket * 1000, index));
    std::atomic<long> hits = 0, mismatches = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    const auto work = [&](unsigned seed) {
        std::mt19937_64 random(seed);
        long own_hits = 0, own_mismatches = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            for (int step = 0; step < 256; ++step) {
                const std::uint64_t choice = random();
                const std::uint64_t key = keys[choice % keys.size()];
                if ((choice >> 32) & 1) {
                    store(table, key, fields_for(key, static_cast<std::uint16_t>((choice >> 40) % 65535 + 1)));
                    continue;
                }
                const table_probe found = table.probe(key);
                if (!found.hit) continue;
                ++own_hits;
                const stored_fields expected = fields_for(key, found.move);
                if (found.move == 0 || found.value != expected.value || found.eval != expected.eval ||
                    found.depth != expected.depth || found.bound != expected.bound)
                    ++own_mismatches;
            }
        }
        hits += own_hits;
        mismatches += own_mismatches;
    };
    std::vector<std::thread> threads;
    for (unsigned seed = 1; seed <= 6; ++seed) threads.emplace_back(work, seed);
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(hits.load(), 1000);
    EXPECT_EQ(mismatches.load(), 0) << "of " << hits.load() << " hits";
}

}  // namespace
}  // namespace strong
