#include "frontend/common/engine_settings.h"

#include <algorithm>

#include "frontend/common/input.h"
#include "strong/strong.h"

namespace {

// How much of the table, from its start, has been made resident: nothing at the start,
// nor after the table was emptied or resized.
std::size_t resident_bytes = 0;

// Made resident a huge page at a time, between looks at the clock.
constexpr std::size_t RESIDENT_STEP = std::size_t{1} << 21;

}  // namespace

bool resize_table(int megabytes) {
    if (!resize_hash_table(megabytes)) return false;
    resident_bytes = 0;
    return true;
}

void empty_table() {
    clear_hash_table();
    resident_bytes = 0;
}

void forget_earlier_searches() {
    empty_table();
    // Each Strong search clears its killers and history as it begins; they are cleared
    // here too, so that nothing of an earlier search is left to find.
    strong::clear_move_order();
    strong::clear_pawn_table();
}

void choose_style(search_style chosen) {
    if (chosen == style) return;
    style = chosen;
    forget_earlier_searches();
}

void make_table_resident() {
    touch_hash_table(resident_bytes, hash_table_bytes());
    resident_bytes = hash_table_bytes();
}

bool make_table_resident_by(std::int64_t deadline_ms) {
    while (resident_bytes < hash_table_bytes() && milliseconds() < deadline_ms && !input_pending()) {
        const std::size_t end = std::min(resident_bytes + RESIDENT_STEP, hash_table_bytes());
        touch_hash_table(resident_bytes, end);
        resident_bytes = end;
    }
    return resident_bytes == hash_table_bytes();
}
