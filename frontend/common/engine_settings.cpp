#include "frontend/common/engine_settings.h"

#include <algorithm>

#include "frontend/common/input.h"
#include "strong/search_thread.h"
#include "strong/threads.h"
#include "frontend/frontend.h"

namespace {

// How much of the style's table, from its start, has been made resident: nothing at
// the start, nor after the table was emptied or resized.
std::size_t resident_bytes = 0;

// Made resident a huge page at a time, between looks at the clock.
constexpr std::size_t RESIDENT_STEP = std::size_t{1} << 21;

// The size both styles' tables are given, each while it is the style's.
int table_megabytes = DEFAULT_HASH_MEGABYTES;

// The Strong style's table at the size set.
bool size_strong_table() {
    if (strong::shared_table.megabytes() == table_megabytes && strong::shared_table.ensure_allocated()) return true;
    return strong::shared_table.resize(table_megabytes);
}

// The style's table: its bytes, and a part of them made resident.
std::size_t table_bytes() {
    if (style != search_style::strong) return hash_table_bytes();
    return size_strong_table() ? strong::shared_table.bytes() : 0;
}
void touch_table(std::size_t from, std::size_t to) {
    if (style == search_style::strong) strong::shared_table.touch(from, to);
    else touch_hash_table(from, to);
}

}  // namespace

bool resize_table(int megabytes) {
    megabytes = std::clamp(megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES);
    const int kept = table_megabytes;
    table_megabytes = megabytes;
    const bool resized = style == search_style::strong ? size_strong_table() : resize_hash_table(megabytes);
    if (!resized) {
        table_megabytes = kept;
        return false;
    }
    resident_bytes = 0;
    return true;
}

int table_size_megabytes() { return table_megabytes; }

void empty_table() {
    if (style == search_style::strong) {
        size_strong_table();
        strong::clear_search_state();
    } else {
        if (hash_table_megabytes() != table_megabytes) resize_hash_table(table_megabytes);
        clear_hash_table();
    }
    resident_bytes = 0;
}

// The Strong style's killers, histories and pawn structures go with its table.
void forget_earlier_searches() { empty_table(); }

void choose_style(search_style chosen) {
    if (chosen == style) return;
    style = chosen;
    forget_earlier_searches();
}

std::string engine_name() {
    const std::string name = std::string(ENGINE_NAME) + " " + ENGINE_VERSION;
    return style == search_style::classic ? name : name + " " + style_name(style);
}

void make_table_resident() {
    const std::size_t bytes = table_bytes();
    touch_table(resident_bytes, bytes);
    resident_bytes = bytes;
}

bool make_table_resident_by(std::int64_t deadline_ms) {
    const std::size_t bytes = table_bytes();
    while (resident_bytes < bytes && milliseconds() < deadline_ms && !input_pending()) {
        const std::size_t end = std::min(resident_bytes + RESIDENT_STEP, bytes);
        touch_table(resident_bytes, end);
        resident_bytes = end;
    }
    return resident_bytes == bytes;
}

int table_full_permille() {
    return style == search_style::strong ? strong::shared_table.hashfull() : hash_full_permille();
}

bool set_search_threads(int count) {
    strong::set_thread_count(count);
    return style == search_style::strong || count <= 1;
}
