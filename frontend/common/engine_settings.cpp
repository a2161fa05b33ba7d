#include "frontend/common/engine_settings.h"

#include "strong/search_thread.h"
#include "strong/threads.h"

namespace {

// Whether every page of the style's table is resident: not at the start, nor after
// the table was emptied or resized, until make_table_resident.
bool table_resident = false;

// The size both styles' tables are given, each while it is the style's.
int table_megabytes = DEFAULT_HASH_MEGABYTES;

// The Strong style's table at the size set, and emptied with every thread's state.
bool size_strong_table() {
    if (strong::shared_table.megabytes() == table_megabytes && strong::shared_table.ensure_allocated()) return true;
    return strong::shared_table.resize(table_megabytes);
}

}  // namespace

bool resize_table(int megabytes) {
    if (megabytes < MIN_HASH_MEGABYTES) megabytes = MIN_HASH_MEGABYTES;
    if (megabytes > MAX_HASH_MEGABYTES) megabytes = MAX_HASH_MEGABYTES;
    const int kept = table_megabytes;
    table_megabytes = megabytes;
    const bool resized = style == search_style::strong ? size_strong_table() : resize_hash_table(megabytes);
    if (!resized) {
        table_megabytes = kept;
        return false;
    }
    table_resident = false;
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
    table_resident = false;
}

void choose_style(search_style chosen) {
    if (chosen == style) return;
    style = chosen;
    empty_table();
}

void make_table_resident() {
    if (table_resident) return;
    if (style == search_style::strong) {
        if (size_strong_table()) strong::shared_table.touch();
    } else {
        touch_hash_table();
    }
    table_resident = true;
}

int table_full_permille() {
    return style == search_style::strong ? strong::shared_table.hashfull() : hash_full_permille();
}

bool set_search_threads(int count) {
    strong::set_thread_count(count);
    return style == search_style::strong || count <= 1;
}
