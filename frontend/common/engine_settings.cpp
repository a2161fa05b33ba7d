#include "frontend/common/engine_settings.h"

#include "frontend/frontend.h"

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

void choose_style(search_style chosen) {
    if (chosen == style) return;
    style = chosen;
    empty_table();
}

std::string engine_name() {
    const std::string name = std::string(ENGINE_NAME) + " " + ENGINE_VERSION;
    return style == search_style::classic ? name : name + " " + style_name(style);
}

void make_table_resident() {
    if (table_resident) return;
    touch_hash_table();
    table_resident = true;
}
