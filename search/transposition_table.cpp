#include <sys/mman.h>

#include <algorithm>

#include "search/search.h"

// Aligned to the 2 MiB of a huge page. The table is probed at random, so with
// ordinary 4 KiB pages nearly every probe also misses the TLB; asking for huge
// pages (which touches nothing: the storage stays untouched zero pages until the
// search writes it) makes that miss rare.
alignas(1 << 21) hash_entry hash_table[HASH_ENTRIES];

namespace {
const bool huge_pages_requested = [] {
#ifdef MADV_HUGEPAGE
    madvise(hash_table, sizeof hash_table, MADV_HUGEPAGE);
#endif
    return true;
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

int ProbeHash(int depth, int alpha, int beta) {
    const hash_entry& entry = hash_table[hash_slot(hash)];
    if (entry.key != hash || entry.depth < depth) return HASH_MISS;
    // A bound may lie beyond every score of the node (a window edge that a mate
    // elsewhere in the tree had narrowed), which bounds nothing and is harmless. But
    // whatever a slot holds, another position's entry under the same key included,
    // no value read may claim more than the node can score: an exact value is kept
    // within the node's scores, an upper bound no lower than its lowest and a lower
    // bound no higher than its highest.
    const int value = from_table(entry.value);
    if (entry.flag == HASH_EXACT) return std::clamp(value, lowest_score(), highest_score());
    if (entry.flag == HASH_ALPHA && std::max(value, lowest_score()) <= alpha) return alpha;
    if (entry.flag == HASH_BETA && std::min(value, highest_score()) >= beta) return beta;
    return HASH_MISS;
}

// Always replaces whatever the slot held.
void RecordHash(int depth, int value, int flag) {
    hash_entry& entry = hash_table[hash_slot(hash)];
    entry.key = hash;
    entry.value = to_table(value);
    entry.flag = flag;
    entry.depth = depth;
}

void touch_hash_table() {
    // A write per page: of a byte already zero, so nothing the table holds changes.
    auto* bytes = reinterpret_cast<volatile unsigned char*>(hash_table);
    for (std::size_t offset = 0; offset < sizeof hash_table; offset += 4096) bytes[offset] = bytes[offset];
}
