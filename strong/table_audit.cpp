/*
 * Keeps one array slot per key prefix: a store overwrites whatever held the slot, and a hit is
 * compared only while its own key is there. Both calls share the array and two counters without a
 * lock, so the order of their atomic accesses matters. A static object's destructor prints the
 * totals.
 */
#include "strong/table_audit.h"

#ifdef ROOKERY_TABLE_AUDIT

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace strong {

namespace {

struct filed {
    std::atomic<std::uint64_t> key{0};
    std::atomic<std::uint64_t> identity{0};
};

constexpr int AUDIT_BITS = 24;
const std::unique_ptr<filed[]> audit(new filed[std::size_t{1} << AUDIT_BITS]);
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> false_hits{0};

std::uint64_t identity_of(const position& pos) {
    // ep_location takes the low 8 bits, board_status starts at bit 8 and the hash at bit 32.
    return std::uint64_t{pos.hash} << 32 | std::uint64_t{pos.board_status} << 8 | static_cast<std::uint64_t>(pos.ep_location);
}

filed& slot_of(std::uint64_t key) { return audit[key >> (64 - AUDIT_BITS)]; }

struct report_at_exit {
    ~report_at_exit() {
        std::fprintf(stderr, "table audit: %" PRIu64 " hits checked, %" PRIu64 " from another position\n",
                     checked.load(), false_hits.load());
    }
} report;

}  // namespace

// Threads may file and check at once: a slot read while another thread refiles it
// is skipped (its key no longer matches), never counted.
void audit_store(const position& pos) {
    filed& slot = slot_of(pos.key);
    slot.key.store(0, std::memory_order_relaxed);
    slot.identity.store(identity_of(pos), std::memory_order_relaxed);
    // Pairs with the acquire in audit_hit: a reader that sees this key also sees the identity
    // filed before it, or a later one.
    slot.key.store(pos.key, std::memory_order_release);
}

void audit_hit(const position& pos) {
    filed& slot = slot_of(pos.key);
    if (slot.key.load(std::memory_order_acquire) != pos.key) return;
    const std::uint64_t identity = slot.identity.load(std::memory_order_relaxed);
    if (slot.key.load(std::memory_order_relaxed) != pos.key) return;
    checked.fetch_add(1, std::memory_order_relaxed);
    if (identity != identity_of(pos)) false_hits.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace strong

#endif
