/*
 * Forwards the tablebase settings to the shared strong::tablebases::tables object, which keeps
 * them; nothing is stored here.
 */
#include "frontend/common/tablebase_options.h"

#include "search/search.h"
#include "strong/tablebases/tablebases.h"

std::vector<std::string> set_tablebase_path(const std::string& path) {
    std::vector<std::string> said = strong::tablebases::tables.set_path(path);
    // Asked after set_path, so largest() reflects the new path; at 0 the caller gets only
    // set_path's own messages.
    if (style == search_style::classic && strong::tablebases::tables.largest() > 0)
        said.push_back("Syzygy: the Classic style plays without tables; the Strong style uses them");
    return said;
}

const std::string& tablebase_path() { return strong::tablebases::tables.path(); }

void set_tablebase_probe_depth(int depth) { strong::tablebases::tables.set_probe_depth(depth); }

void set_tablebase_fifty_move_rule(bool on) { strong::tablebases::tables.set_fifty_move_rule(on); }
