#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "search/search.h"

hash_entry* hash_table = nullptr;
std::uint32_t hash_table_entries = 0;
std::uint64_t hash_slot_multiplier = 0;

namespace {

// The table is probed at random, so with ordinary 4 KiB pages nearly every probe
// also misses the TLB: it is mapped on a 2 MiB boundary and huge pages are asked for
// (which touches nothing: the storage stays untouched zero pages until the search
// writes it), which makes that miss rare.
constexpr std::size_t HUGE_PAGE = std::size_t{1} << 21;

// The mapping hash_table lies in, a whole number of huge pages, and the size it was
// asked for.
void* mapping = nullptr;
std::size_t mapping_bytes = 0;
int megabytes_set = 0;

std::size_t rounded_to_huge_pages(std::size_t bytes) { return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }

// Zero-filled anonymous memory of `bytes` (a multiple of HUGE_PAGE) starting on a
// huge-page boundary, or null.
void* map_aligned(std::size_t bytes) {
    void* raw = mmap(nullptr, bytes + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // Trim the mapping to the boundary at its head and to the size at its tail.
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    const std::uintptr_t end = start + bytes + HUGE_PAGE;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

// Memory the machine has at all: a table beyond it could be mapped where the system
// promises more than it has, and would then be killed for it once written.
std::size_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size);
}

// The memory the system can still give without swapping (MemAvailable, Linux), or
// SIZE_MAX where it does not say.
std::size_t available_memory() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return SIZE_MAX;
    char line[256];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file) != nullptr)
        found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
    std::fclose(file);
    return found && kilobytes < SIZE_MAX / 1024 ? static_cast<std::size_t>(kilobytes) * 1024 : SIZE_MAX;
}

// The current table's pages the system holds: what replacing it gives back.
std::size_t resident_table_bytes() {
    if (mapping == nullptr) return 0;
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return mapping_bytes;
    const auto page = static_cast<std::size_t>(page_size);
    unsigned char in_memory[4096];
    const std::size_t span = sizeof in_memory * page;
    std::size_t resident = 0;
    for (std::size_t offset = 0; offset < mapping_bytes; offset += span) {
        const std::size_t length = std::min(span, mapping_bytes - offset);
        if (mincore(static_cast<unsigned char*>(mapping) + offset, length, in_memory) != 0) return mapping_bytes;
        for (std::size_t i = 0; i < (length + page - 1) / page; ++i) resident += (in_memory[i] & 1) != 0 ? page : 0;
    }
    return resident;
}

// The memory a new table may take: what is available, and what the table it replaces
// holds; never more than the machine has.
std::size_t memory_for_new_table() {
    const std::size_t available = available_memory();
    const std::size_t freed = resident_table_bytes();
    return std::min(physical_memory(), available > SIZE_MAX - freed ? SIZE_MAX : available + freed);
}

// Maps a table of `megabytes` (clamped) in place of the current one, if it needs no
// more than `memory` bytes and the system grants it.
bool make_table(int megabytes, std::size_t memory) {
    megabytes = std::clamp(megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES);
    const std::size_t entries = megabytes * HASH_MEGABYTE / sizeof(hash_entry);
    const std::size_t bytes = rounded_to_huge_pages(entries * sizeof(hash_entry));
    if (bytes > memory) return false;
    void* storage = map_aligned(bytes);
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

// The table of the start is judged against the machine's memory alone: it is touched
// only as it is used, or once an interface has had its say on the size.
const bool default_table_made = [] {
    if (make_table(DEFAULT_HASH_MEGABYTES, physical_memory())) return true;
    std::fputs("rookery: no memory for the transposition table\n", stderr);
    std::exit(1);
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

bool resize_hash_table(int megabytes) { return make_table(megabytes, memory_for_new_table()); }

int hash_table_megabytes() { return megabytes_set; }

void clear_hash_table() {
    // A private anonymous page given back reads as zeros when next touched.
    madvise(mapping, mapping_bytes, MADV_DONTNEED);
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

void touch_hash_table(std::size_t from, std::size_t to) {
    // A write per page, of the byte already there: nothing the table holds changes.
    auto* bytes = static_cast<volatile unsigned char*>(mapping);
    for (std::size_t offset = from; offset < std::min(to, mapping_bytes); offset += 4096) bytes[offset] = bytes[offset];
}

std::size_t hash_table_bytes() { return mapping_bytes; }
