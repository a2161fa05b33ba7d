#include "frontend/common/engine_settings.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "frontend/common/input.h"
#include "frontend/frontend.h"

namespace {

// How much of the style's table, from its start, has been made resident: nothing at
// the start, nor after the table was emptied or resized.
std::size_t resident_bytes = 0;

// Made resident a huge page at a time, between looks at the clock.
constexpr std::size_t RESIDENT_STEP = std::size_t{1} << 21;

// The largest table made resident before "readyok" or "pong" (the default's 220 MB
// takes a tenth of a second or so); a larger one is made so on a thread of its own.
constexpr std::size_t AT_ONCE_RESIDENT_BYTES = std::size_t{256} << 20;

// The size both styles' tables are given, each while it is the style's: the size set
// last, or while none was, 0 for the size the style's table started with (the
// default, or less where the default could not be had).
int table_megabytes = 0;

int size_in_use() { return table_megabytes > 0 ? table_megabytes : current_style().start_table_megabytes(); }

// The threads set, and those the style in play searches with.
int threads_set = 1;
int threads_in_use = 1;

// The style's table: its bytes, and a part of them made resident.
std::size_t table_bytes() { return current_style().table_bytes(size_in_use()); }

// The table made resident on a thread of its own, from resident_bytes on, while the
// engine waits for the interface: the thread alone touches the table and
// resident_bytes until it is stopped, which everything that uses the table does first.
std::thread resident_maker;
std::atomic<bool> stop_making_resident{false};

void stop_resident_maker() {
    if (!resident_maker.joinable()) return;
    stop_making_resident.store(true, std::memory_order_relaxed);
    resident_maker.join();
    stop_making_resident.store(false, std::memory_order_relaxed);
}

}  // namespace

bool resize_table(int megabytes) {
    stop_resident_maker();
    megabytes = std::clamp(megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES);
    const bool resized = current_style().resize_table(megabytes);
    if (!resized) return false;
    table_megabytes = megabytes;
    resident_bytes = 0;
    return true;
}

int table_size_megabytes() {
    stop_resident_maker();
    return size_in_use();
}

void empty_table() {
    stop_resident_maker();
    current_style().clear(size_in_use());
    resident_bytes = 0;
}

// What a style has learnt besides its table (the Strong style's killers, histories
// and pawn structures) goes with it.
void forget_earlier_searches() { empty_table(); }

void choose_style(engine_style& chosen) {
    if (&chosen == &current_style()) return;
    stop_resident_maker();
    current_style().release_threads();
    set_current_style(chosen);
    forget_earlier_searches();
    threads_in_use = chosen.take_up_threads();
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
    stop_resident_maker();
    const std::size_t bytes = table_bytes();
    current_style().touch_table(resident_bytes, bytes);
    resident_bytes = bytes;
}

void start_making_table_resident() {
    stop_resident_maker();
    const std::size_t bytes = table_bytes();
    if (resident_bytes >= bytes) return;
    // A table of the default's size is made resident before the answer, as quick as
    // the answer's way to the interface, so that a search sent right after it finds
    // it resident; only a larger one is left to the thread.
    if (bytes <= AT_ONCE_RESIDENT_BYTES) {
        current_style().touch_table(resident_bytes, bytes);
        resident_bytes = bytes;
        return;
    }
    // Stopped before the program's statics (the tables among them) are destroyed.
    static const bool stopped_at_exit = std::atexit(stop_resident_maker) == 0;
    (void)stopped_at_exit;
    engine_style& style = current_style();
    try {
        resident_maker = std::thread([&style, bytes] {
            while (resident_bytes < bytes && !stop_making_resident.load(std::memory_order_relaxed)) {
                const std::size_t end = std::min(resident_bytes + RESIDENT_STEP, bytes);
                style.touch_table(resident_bytes, end);
                resident_bytes = end;
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the searches make the table resident as they go.
    }
}

bool make_table_resident_by(std::int64_t deadline_ms) {
    stop_resident_maker();
    const std::size_t bytes = table_bytes();
    while (resident_bytes < bytes && milliseconds() < deadline_ms && !input_pending()) {
        const std::size_t end = std::min(resident_bytes + RESIDENT_STEP, bytes);
        current_style().touch_table(resident_bytes, end);
        resident_bytes = end;
    }
    return resident_bytes == bytes;
}

void stop_making_table_resident() { stop_resident_maker(); }

int table_full_permille() {
    stop_resident_maker();
    return current_style().table_full_permille();
}

int set_search_threads(int count) {
    stop_resident_maker();
    threads_set = std::max(count, 1);
    // Every style keeps the count, so that a style chosen later searches with it.
    for (int i = 0; i < style_count(); ++i) style_at(i).set_threads(threads_set);
    threads_in_use = current_style().take_up_threads();
    return threads_in_use;
}

int search_threads_set() { return threads_set; }
int search_threads_in_use() { return threads_in_use; }

bool search_threads_refused() {
    return threads_in_use < std::min(threads_set, current_style().max_threads());
}

int most_search_threads() {
    int most = 1;
    for (int i = 0; i < style_count(); ++i) most = std::max(most, style_at(i).max_threads());
    return most;
}
