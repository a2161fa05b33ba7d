/*
 * Adapts the Strong search to the interface every style offers, mostly by handing each call to the
 * shared table or to the namespace's free functions. The adapter has no fields: what lasts between
 * calls lives in the table and behind those functions. Calls that name a table size go through one
 * helper, so the table is mapped on demand and its entries survive while the size stays the same.
 */
#include "strong/strong_style.h"

#include "strong/clock_plan.h"
#include "strong/search_thread.h"
#include "strong/threads.h"

namespace strong {

namespace {

// The table at the size set: made when first needed, kept while the size holds.
bool size_table(int megabytes) {
    if (shared_table.megabytes() == megabytes && shared_table.ensure_allocated()) return true;
    // The new memory is mapped before the old is released, so a refused size (below 1, or too
    // large for memory) returns false and leaves the old table standing.
    return shared_table.resize(megabytes);
}

class strong_engine final : public engine_style {
public:
    const char* name() const override { return "Strong"; }
    int deepest_depth() const override { return MAX_DEPTH; }

    // The qualification matters: a bare think would find this member first and call itself without
    // end.
    void think(search_request& request, search_result& result) override { strong::think(request, result); }
    int iterate(int depth, int previous_score, search_result& result) override {
        return iteration_alone(depth, previous_score, result);
    }
    std::uint64_t nodes_searched() const override { return total_nodes(); }
    move_rec best_so_far() const override { return strong::best_so_far(); }
    root_move_progress searching_root_move() const override { return strong::searching_root_move(); }

    bool resize_table(int megabytes) override { return size_table(megabytes); }
    int start_table_megabytes() override {
        shared_table.ensure_allocated();
        return shared_table.megabytes();
    }
    // Killers, histories and pawn structures go with the table.
    void clear(int megabytes) override {
        size_table(megabytes);
        clear_search_state();
    }
    // Asking for the bytes also sizes the table; 0 means that failed.
    std::size_t table_bytes(int megabytes) override { return size_table(megabytes) ? shared_table.bytes() : 0; }
    void touch_table(std::size_t from, std::size_t to) override { shared_table.touch(from, to); }
    int table_full_permille() const override { return shared_table.hashfull(); }
    move_rec table_move() const override { return strong::table_move(game); }

    clock_limits plan_clock(const clock_situation& clock) const override { return strong::plan_clock(clock); }

    // The helpers run only while the style is in play.
    void set_threads(int count) override { set_thread_count(count); }
    int take_up_threads() override { return start_threads(); }
    void release_threads() override { end_threads(); }
    int max_threads() const override { return MAX_THREADS; }
    bool uses_tablebases() const override { return true; }
    bool plays_chess960() const override { return true; }
    bool plays_levels() const override { return true; }
};

}  // namespace

engine_style& strong_style() {
    static strong_engine style;
    return style;
}

}  // namespace strong
