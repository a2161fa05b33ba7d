/*
 * Forwards the endgame-table options to the one shared `tables` object; no copy is kept here, so
 * the getters read whatever it holds now.
 */
#include "styles/tablebase_options.h"

#include "search/style.h"
#include "strong/tablebases/tablebases.h"

namespace {

using strong::tablebases::tables;
using strong::tablebases::tablebase_set;

// The header states these limits as its own numbers; changing one side alone stops the build.
static_assert(MIN_TABLEBASE_PROBE_DEPTH == tablebase_set::MIN_PROBE_DEPTH &&
              MAX_TABLEBASE_PROBE_DEPTH == tablebase_set::MAX_PROBE_DEPTH &&
              DEFAULT_TABLEBASE_PROBE_DEPTH == tablebase_set::DEFAULT_PROBE_DEPTH);

}  // namespace

std::vector<std::string> set_tablebase_path(const std::string& path) {
    std::vector<std::string> said = tables.set_path(path);
    // The path is set whatever the style; while largest() is 0 there is nothing to miss, so no
    // note.
    if (!current_style().uses_tablebases() && tables.largest() > 0)
        said.push_back(std::string("Syzygy: the ") + current_style().name() +
                       " style plays without tables; the Strong style uses them");
    return said;
}

const std::string& tablebase_path() { return tables.path(); }

int tablebase_probe_depth() { return tables.probe_depth(); }
void set_tablebase_probe_depth(int depth) { tables.set_probe_depth(depth); }

bool tablebase_fifty_move_rule() { return tables.fifty_move_rule(); }
void set_tablebase_fifty_move_rule(bool on) { tables.set_fifty_move_rule(on); }
