/*
 * Holds the state of multi-line root searches and converts between row 0 of the
 * principal-variation table and a stored line.
 */
#include <algorithm>

#include "search/search.h"

int multi_pv = 1;
pv_line pv_lines[MAX_MULTI_PV];
int pv_line_count = 0;
move_rec excluded_root_moves[MAX_MULTI_PV];
int excluded_root_move_count = 0;
move_rec allowed_root_moves[MAX_ALLOWED_ROOT_MOVES];
int allowed_root_move_count = 0;

pv_line pv_line_from_row(int score) {
    pv_line line;
    line.score = score;
    line.length = pv_length[0];
    std::copy(pv[0], pv[0] + MAX_PLY, line.moves);
    return line;
}

// Restores the moves and the length only; root_score keeps its value.
void pv_row_from_line(const pv_line& line) {
    std::copy(line.moves, line.moves + MAX_PLY, pv[0]);
    pv_length[0] = line.length;
}
