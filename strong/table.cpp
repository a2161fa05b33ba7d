#include "strong/table.h"

#include "search/table_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>

// False hits. An entry keeps its position's whole 64-bit key, as check XOR data, and
// a probe believes it only when check XOR data is exactly the probing key. Nothing is
// dropped from the key: the bits that chose the bucket are checked again. So an entry
// another position stored is believed only when the two positions' keys are equal, a
// collision of 64-bit keys. An entry torn by two threads writing it at once (the
// data of one store, the check of another: check2 XOR data1 = key2 XOR data2 XOR
// data1) is believed only when that sum equals the probing key, which happens by the
// same 2^-64 chance. The table therefore needs no audit of its own: to count false
// hits, a test build compares a second, independent key of the position with the one
// it stored beside the move, in the search.

namespace strong {

namespace {

// The fields of an entry's data word, from the lowest bit:
//   move 16 | eval 16 (signed) | value 18 (signed) | depth 8 | bound 2 | generation 4
// The depth is kept as depth + DEPTH_OFFSET, so that 0 marks an empty entry (memory
// reads zero until written) and depth -1 is still a depth.
constexpr int MOVE_SHIFT = 0, MOVE_BITS = 16;
constexpr int EVAL_SHIFT = 16, EVAL_BITS = 16;
constexpr int VALUE_SHIFT = 32, VALUE_BITS = 18;
constexpr int DEPTH_SHIFT = 50, DEPTH_BITS = 8;
constexpr int BOUND_SHIFT = 58, BOUND_BITS = 2;
constexpr int GENERATION_SHIFT = 60, GENERATION_BITS = 4;
static_assert(GENERATION_SHIFT + GENERATION_BITS == 64);
static_assert(TABLE_VALUE_LIMIT == (1 << (VALUE_BITS - 1)) - 1 && TABLE_EVAL_LIMIT == (1 << (EVAL_BITS - 1)) - 1);
constexpr int DEPTH_OFFSET = 2;
static_assert(TABLE_MIN_DEPTH + DEPTH_OFFSET == 1 && TABLE_MAX_DEPTH + DEPTH_OFFSET == (1 << DEPTH_BITS) - 1);
constexpr unsigned GENERATIONS = 1u << GENERATION_BITS;

// Replacement. An entry of the same key gives way unless it is of this search and
// deeper than the new store by more than SAME_KEY_MARGIN (an exact value always
// replaces). Otherwise the entry worth least gives way: an empty one first, then the
// lowest depth less AGE_WEIGHT per generation since it was stored.
constexpr int SAME_KEY_MARGIN = 3;
constexpr int AGE_WEIGHT = 8;

constexpr std::uint64_t mask(int bits) { return (std::uint64_t{1} << bits) - 1; }
std::uint64_t field(std::uint64_t data, int shift, int bits) { return (data >> shift) & mask(bits); }
int signed_field(std::uint64_t data, int shift, int bits) {
    return static_cast<int>(static_cast<std::int64_t>(data << (64 - shift - bits)) >> (64 - bits));
}
std::uint64_t placed(std::int64_t value, int shift, int bits) {
    return (static_cast<std::uint64_t>(value) & mask(bits)) << shift;
}

int stored_depth(std::uint64_t data) { return static_cast<int>(field(data, DEPTH_SHIFT, DEPTH_BITS)); }
bool is_empty(std::uint64_t data) { return stored_depth(data) == 0; }

static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);
std::uint64_t load(std::uint64_t& word) { return std::atomic_ref(word).load(std::memory_order_relaxed); }
void save(std::uint64_t& word, std::uint64_t value) { std::atomic_ref(word).store(value, std::memory_order_relaxed); }

}  // namespace

transposition_table::~transposition_table() { release(); }

void transposition_table::release() {
    if (mapping_ != nullptr) munmap(mapping_, mapping_bytes_);
    mapping_ = nullptr;
    mapping_bytes_ = 0;
    buckets_ = nullptr;
    bucket_count_ = 0;
}

bool transposition_table::resize(int megabytes) {
    if (megabytes < 1) return false;
    const std::size_t buckets = static_cast<std::size_t>(megabytes) * HASH_MEGABYTE / sizeof(bucket);
    const std::size_t bytes = in_huge_pages(buckets * sizeof(bucket));
    if (bytes > memory_for_replacing(mapping_, mapping_bytes_)) return false;
    void* memory = map_on_huge_pages(bytes);
    if (memory == nullptr) return false;
    release();
    mapping_ = memory;
    mapping_bytes_ = bytes;
    buckets_ = static_cast<bucket*>(memory);
    bucket_count_ = buckets;
    megabytes_ = megabytes;
    generation_ = 0;
    return true;
}

bool transposition_table::ensure_allocated() {
    return buckets_ != nullptr ||
           make_start_table("the Strong style's table", megabytes_, [this](int megabytes) { return resize(megabytes); }) > 0;
}

void transposition_table::clear() {
    generation_ = 0;
    // A private anonymous page given back reads as zeros when next touched.
    if (mapping_ != nullptr) madvise(mapping_, mapping_bytes_, MADV_DONTNEED);
}

void transposition_table::new_search() { generation_ = (generation_ + 1) % GENERATIONS; }

int transposition_table::hashfull() const {
    const std::size_t sampled = std::min<std::size_t>(1000 / BUCKET_ENTRIES, bucket_count_);
    if (sampled == 0) return 0;
    std::size_t current = 0;
    for (std::size_t index = 0; index < sampled; ++index) {
        for (entry& slot : buckets_[index].entries) {
            const std::uint64_t data = load(slot.data);
            if (!is_empty(data) && field(data, GENERATION_SHIFT, GENERATION_BITS) == generation_) ++current;
        }
    }
    return static_cast<int>(current * 1000 / (sampled * BUCKET_ENTRIES));
}

void transposition_table::touch(std::size_t from, std::size_t to) {
    touch_pages(mapping_, from, std::min(to, mapping_bytes_));
}

table_probe transposition_table::probe(std::uint64_t key) const {
    if (buckets_ == nullptr) return {};
    for (entry& slot : buckets_[bucket_index(key)].entries) {
        const std::uint64_t data = load(slot.data);
        if ((load(slot.check) ^ data) != key || is_empty(data)) continue;
        return {true,
                signed_field(data, VALUE_SHIFT, VALUE_BITS),
                signed_field(data, EVAL_SHIFT, EVAL_BITS),
                stored_depth(data) - DEPTH_OFFSET,
                static_cast<table_bound>(field(data, BOUND_SHIFT, BOUND_BITS)),
                static_cast<std::uint16_t>(field(data, MOVE_SHIFT, MOVE_BITS))};
    }
    return {};
}

void transposition_table::store(std::uint64_t key, int value, int eval, int depth, table_bound bound,
                                std::uint16_t move) {
    assert(value >= -TABLE_VALUE_LIMIT && value <= TABLE_VALUE_LIMIT);
    assert(eval >= -TABLE_EVAL_LIMIT - 1 && eval <= TABLE_EVAL_LIMIT);
    assert(depth >= TABLE_MIN_DEPTH && depth <= TABLE_MAX_DEPTH);
    assert(bound >= BOUND_NONE && bound <= BOUND_EXACT);
    if (buckets_ == nullptr) return;
    const auto age = [this](std::uint64_t data) {
        return static_cast<int>((generation_ - field(data, GENERATION_SHIFT, GENERATION_BITS)) % GENERATIONS);
    };
    entry* target = nullptr;
    int target_worth = INT_MAX;
    for (entry& slot : buckets_[bucket_index(key)].entries) {
        const std::uint64_t data = load(slot.data);
        if (is_empty(data)) {
            if (target_worth != INT_MIN) target = &slot, target_worth = INT_MIN;
            continue;
        }
        if ((load(slot.check) ^ data) == key) {
            const bool keep = bound != BOUND_EXACT && age(data) == 0 &&
                              depth + DEPTH_OFFSET + SAME_KEY_MARGIN < stored_depth(data);
            if (keep) return;
            if (move == 0) move = static_cast<std::uint16_t>(field(data, MOVE_SHIFT, MOVE_BITS));
            target = &slot;
            break;
        }
        const int worth = stored_depth(data) - AGE_WEIGHT * age(data);
        if (worth < target_worth) target = &slot, target_worth = worth;
    }
    const std::uint64_t data = placed(move, MOVE_SHIFT, MOVE_BITS) | placed(eval, EVAL_SHIFT, EVAL_BITS) |
                               placed(value, VALUE_SHIFT, VALUE_BITS) |
                               placed(depth + DEPTH_OFFSET, DEPTH_SHIFT, DEPTH_BITS) |
                               placed(bound, BOUND_SHIFT, BOUND_BITS) |
                               placed(generation_, GENERATION_SHIFT, GENERATION_BITS);
    save(target->data, data);
    save(target->check, key ^ data);
}

}  // namespace strong
