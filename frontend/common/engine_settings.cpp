#include "frontend/common/engine_settings.h"

#include "strong/strong.h"

namespace {

// Whether every page of the table is resident: not at the start, nor after the table
// was emptied or resized, until make_table_resident.
bool table_resident = false;

}  // namespace

bool resize_table(int megabytes) {
    if (!resize_hash_table(megabytes)) return false;
    table_resident = false;
    return true;
}

void empty_table() {
    clear_hash_table();
    table_resident = false;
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
    if (table_resident) return;
    touch_hash_table();
    table_resident = true;
}
