#include "frontend/common/engine_settings.h"

#include <algorithm>

#include "frontend/common/input.h"
#include "frontend/frontend.h"

namespace {

// How much of the style's table, from its start, has been made resident: nothing at
// the start, nor after the table was emptied or resized.
std::size_t resident_bytes = 0;

// Made resident a huge page at a time, between looks at the clock.
constexpr std::size_t RESIDENT_STEP = std::size_t{1} << 21;

// The size both styles' tables are given, each while it is the style's.
int table_megabytes = DEFAULT_HASH_MEGABYTES;

// The style's table: its bytes, and a part of them made resident.
std::size_t table_bytes() { return current_style().table_bytes(table_megabytes); }
void touch_table(std::size_t from, std::size_t to) { current_style().touch_table(from, to); }

}  // namespace

bool resize_table(int megabytes) {
    megabytes = std::clamp(megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES);
    const int kept = table_megabytes;
    table_megabytes = megabytes;
    const bool resized = current_style().resize_table(megabytes);
    if (!resized) {
        table_megabytes = kept;
        return false;
    }
    resident_bytes = 0;
    return true;
}

int table_size_megabytes() { return table_megabytes; }

void empty_table() {
    current_style().clear(table_megabytes);
    resident_bytes = 0;
}

// What a style has learnt besides its table (the Strong style's killers, histories
// and pawn structures) goes with it.
void forget_earlier_searches() { empty_table(); }

void choose_style(engine_style& chosen) {
    if (&chosen == &current_style()) return;
    set_current_style(chosen);
    forget_earlier_searches();
}

bool choose_style_named(const std::string& name) {
    engine_style* chosen = find_style(name.c_str());
    if (chosen == nullptr) return false;
    choose_style(*chosen);
    return true;
}

std::string engine_name() {
    const std::string name = std::string(ENGINE_NAME) + " " + ENGINE_VERSION;
    return is_default_style(current_style()) ? name : name + " " + current_style().name();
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

int table_full_permille() { return current_style().table_full_permille(); }

bool set_search_threads(int count) {
    // Every style keeps the count, so that a style chosen later searches with it.
    bool honoured = true;
    for (int i = 0; i < style_count(); ++i) {
        engine_style& each = style_at(i);
        const bool kept = each.set_threads(count);
        if (&each == &current_style()) honoured = kept;
    }
    return honoured;
}

int most_search_threads() {
    int most = 1;
    for (int i = 0; i < style_count(); ++i) most = std::max(most, style_at(i).max_threads());
    return most;
}
