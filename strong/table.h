// The Strong style's transposition table, shared by its search threads without
// locks. A 64-bit key chooses a bucket of four entries, one cache line; an entry
// is believed only when its whole key matches, and an entry torn by two threads
// writing it at once never does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/search.h"

namespace strong {

// What a stored value says of the position's score.
enum table_bound : int { BOUND_NONE, BOUND_UPPER, BOUND_LOWER, BOUND_EXACT };

// The ranges an entry holds. A value, whatever it counts (mates included), is
// stored as given: mate distances are the caller's to keep relative to the node.
constexpr int TABLE_VALUE_LIMIT = (1 << 17) - 1;  // values in -limit .. +limit
constexpr int TABLE_EVAL_LIMIT = (1 << 15) - 1;   // evaluations in -limit - 1 .. +limit
constexpr int TABLE_MIN_DEPTH = -1;
constexpr int TABLE_MAX_DEPTH = 253;

// What a probe found. The fields are meaningful only on a hit.
struct table_probe {
    bool hit = false;
    int value = 0;
    int eval = 0;
    int depth = 0;
    table_bound bound = BOUND_NONE;
    std::uint16_t move = 0;  // 0 = no move; otherwise the caller's own packing
};

// probe, store, prefetch and hashfull may run on any number of threads at once.
// Everything else (resize, ensure_allocated, clear, new_search, touch) only while no
// thread uses the table.
//
// No memory is taken when the table is made: resize takes it at once (so that it
// can answer whether it could), and ensure_allocated takes the default size if
// nothing was taken yet, or a smaller one where the default cannot be had. A table
// without memory misses every probe and keeps no store.
class transposition_table {
public:
    transposition_table() = default;
    ~transposition_table();
    transposition_table(const transposition_table&) = delete;
    transposition_table& operator=(const transposition_table&) = delete;

    // An empty table of `megabytes` (of 1,000,000 bytes) in place of this one. False,
    // with the old table and its entries kept, when megabytes < 1 or the memory
    // cannot be had.
    bool resize(int megabytes);
    // Takes memory for the default size (DEFAULT_HASH_MEGABYTES) unless the table
    // has some, or for the largest smaller size that can be had (make_start_table);
    // false when not even the smallest can.
    bool ensure_allocated();
    // The size resize was last given successfully; before that the default.
    int megabytes() const { return megabytes_; }

    // Empties every entry and starts the generations again.
    void clear();
    // Called once per search: entries stored before it age by one generation.
    void new_search();
    // Of the first 1000 entries, how many per mille were stored in this generation.
    int hashfull() const;
    // Makes the pages of bytes [from, to) of the table resident (every page by
    // default), so that the search pays no page faults there.
    void touch(std::size_t from = 0, std::size_t to = SIZE_MAX);
    // The bytes of memory the table lies in.
    std::size_t bytes() const { return mapping_bytes_; }

    void prefetch(std::uint64_t key) const { __builtin_prefetch(&buckets_[bucket_index(key)]); }
    table_probe probe(std::uint64_t key) const;
    // value within ±TABLE_VALUE_LIMIT, eval within the TABLE_EVAL_LIMIT range, depth
    // within TABLE_MIN_DEPTH .. TABLE_MAX_DEPTH: the caller's to keep.
    void store(std::uint64_t key, int value, int eval, int depth, table_bound bound, std::uint16_t move);

private:
    // Two words each entry: the packed fields and the key XOR them. The words are
    // plain memory (mapped zero-filled, never constructed) read and written only
    // through std::atomic_ref, relaxed.
    struct entry {
        std::uint64_t data;
        std::uint64_t check;
    };
    static constexpr int BUCKET_ENTRIES = 4;
    struct alignas(64) bucket {
        entry entries[BUCKET_ENTRIES];
    };
    static_assert(sizeof(bucket) == 64);

    // The bucket of a key, from its high bits: key * bucket_count / 2^64.
    std::size_t bucket_index(std::uint64_t key) const {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(key) * bucket_count_) >> 64);
    }
    void release();

    bucket* buckets_ = nullptr;
    std::size_t bucket_count_ = 0;
    void* mapping_ = nullptr;  // the memory buckets_ lies in, whole huge pages
    std::size_t mapping_bytes_ = 0;
    int megabytes_ = DEFAULT_HASH_MEGABYTES;
    unsigned generation_ = 0;

    // The unit tests' view of the buckets, to write torn entries and find a bucket's keys.
    friend struct transposition_table_test_access;
};

}  // namespace strong
