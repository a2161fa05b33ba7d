#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "search/search.h"
#include "search/table_memory.h"

hash_entry* hash_table = nullptr;
std::uint32_t hash_table_entries = 0;
std::uint64_t hash_slot_multiplier = 0;

namespace {

// The mapping hash_table lies in, a whole number of huge pages, and the size it was
// asked for.
void* mapping = nullptr;
std::size_t mapping_bytes = 0;
int megabytes_set = 0;

// Maps a table of `megabytes` (clamped) in place of the current one, if it needs no
// more than `memory` bytes and the system grants it.
bool make_table(int megabytes, std::size_t memory) {
    megabytes = std::clamp(megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES);
    const std::size_t entries = megabytes * HASH_MEGABYTE / sizeof(hash_entry);
    const std::size_t bytes = in_huge_pages(entries * sizeof(hash_entry));
    if (bytes > memory) return false;
    void* storage = map_on_huge_pages(bytes);
    if (storage == nullptr) return false;
    if (mapping != nullptr) munmap(mapping, mapping_bytes);
    mapping = storage;
    mapping_bytes = bytes;
    megabytes_set = megabytes;
    hash_table = static_cast<hash_entry*>(storage);
    hash_table_entries = static_cast<std::uint32_t>(entries);
    hash_slot_multiplier = UINT64_MAX / entries + 1;
    return true;
}

// The table where no memory at all could be had for one: a single slot, which every
// position shares.
hash_entry lone_slot[1];

// The table of the start is judged against the machine's memory alone: it is touched
// only as it is used, or once an interface has had its say on the size. Where even
// that cannot be had (a limit of address space, memory the system refuses) the
// process starts with a smaller one, or with the lone slot, and the interface's size
// replaces it: perft and the other tools need none.
const bool default_table_made = [] {
    if (make_start_table("the transposition table", DEFAULT_HASH_MEGABYTES,
                         [](int megabytes) { return make_table(megabytes, physical_memory()); }) > 0)
        return true;
    std::fputs("rookery: no memory for a transposition table: it starts with one slot\n", stderr);
    hash_table = lone_slot;
    hash_table_entries = 1;
    hash_slot_multiplier = 0;  // 2^64 modulo 2^64
    return false;
}();

// Mate scores are kept relative to the node that stores them, so that an entry is
// right whatever ply it is found at again.
int to_table(int value) {
    if (value > MATE_THRESHOLD) return value + ply;
    if (value < -MATE_THRESHOLD) return value - ply;
    return value;
}
int from_table(int value) {
    if (value > MATE_THRESHOLD) return value - ply;
    if (value < -MATE_THRESHOLD) return value + ply;
    return value;
}

// Scores a node with a legal move can have at this ply: at most a mate by its own
// next move, at least a mate by the opponent's reply (a checkmated or stalemated
// node is never stored).
int highest_score() { return MATE_SCORE - ply - 1; }
int lowest_score() { return -(MATE_SCORE - ply - 2); }

}  // namespace

bool probe_hash(int depth, int alpha, int beta, int& value) {
    const hash_entry& entry = hash_table[hash_slot(hash)];
    if (entry.key != hash || entry.depth < depth) return false;
    // A bound may lie beyond every score of the node (a window edge that a mate
    // elsewhere in the tree had narrowed), which bounds nothing and is harmless. But
    // whatever a slot holds, another position's entry under the same key included,
    // no value read may claim more than the node can score: an exact value is kept
    // within the node's scores, an upper bound no lower than its lowest and a lower
    // bound no higher than its highest.
    const int stored = from_table(entry.value);
    if (entry.flag == HASH_EXACT) {
        value = std::clamp(stored, lowest_score(), highest_score());
        return true;
    }
    if (entry.flag == HASH_ALPHA && std::max(stored, lowest_score()) <= alpha) {
        value = alpha;
        return true;
    }
    if (entry.flag == HASH_BETA && std::min(stored, highest_score()) >= beta) {
        value = beta;
        return true;
    }
    return false;
}

int ProbeHash(int depth, int alpha, int beta) {
    int value = HASH_MISS;
    return probe_hash(depth, alpha, beta, value) ? value : HASH_MISS;
}

// Always replaces whatever the slot held.
void RecordHash(int depth, int value, int flag) {
    hash_entry& entry = hash_table[hash_slot(hash)];
    entry.key = hash;
    entry.value = to_table(value);
    entry.flag = flag;
    entry.depth = depth;
}

bool resize_hash_table(int megabytes) { return make_table(megabytes, memory_for_replacing(mapping, mapping_bytes)); }

int hash_table_megabytes() { return megabytes_set; }

void clear_hash_table() {
    // A private anonymous page given back reads as zeros when next touched.
    if (mapping != nullptr) madvise(mapping, mapping_bytes, MADV_DONTNEED);
    else lone_slot[0] = hash_entry{};
}

int hash_full_permille() {
    const std::uint32_t sampled = std::min<std::uint32_t>(1000, hash_table_entries);
    int used = 0;
    for (std::uint32_t slot = 0; slot < sampled; ++slot) {
        const hash_entry& entry = hash_table[slot];
        if (entry.key != 0 || entry.depth != 0 || entry.flag != 0 || entry.value != 0) ++used;
    }
    return static_cast<int>(used * 1000 / sampled);
}

void touch_hash_table(std::size_t from, std::size_t to) { touch_pages(mapping, from, std::min(to, mapping_bytes)); }

std::size_t hash_table_bytes() { return mapping_bytes; }
