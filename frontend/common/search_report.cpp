/*
 * Turns moves into coordinate text and vets lines by playing them on the game's own board.
 * legal_part does the vetting: coordinate_line prints what it keeps, and expected_reply passes its
 * candidate reply through it. Moves played here are taken back before returning, so callers find
 * the position unchanged.
 */
#include "frontend/common/search_report.h"

#include "display/util.h"
#include "frontend/common/engine_settings.h"
#include "frontend/common/time_plan.h"
#include "search/search.h"
#include "search/style.h"

namespace {

// Generated apart from the move stack, which holds only the plies of the Classic
// search: a line of the Strong style's runs longer.
bool is_generated(const move_rec& move) {
    move_rec generated[MAX_MOVES_PER_PLY];
    const move_rec* end = generate_moves(game, generated);
    for (const move_rec* each = generated; each < end; ++each)
        if (same_move(*each, move)) return true;
    return false;
}

}  // namespace

std::string coordinate_text(const move_rec& move) {
    // Room for five characters, as in "e7e8q", and the closing zero.
    char text[6] = {};
    move_text(move, true, text);
    return text;
}

std::vector<move_rec> legal_part(const move_rec* moves, int length) {
    std::vector<move_rec> legal;
    for (int i = 0; i < length && hply < MOVE_HISTORY_SIZE - 1; ++i) {
        // Both tests see the position after the moves before this one; make_move can still refuse
        // a generated move.
        if (!is_generated(moves[i]) || !make_move(moves[i])) break;
        legal.push_back(moves[i]);
    }
    for (std::size_t i = 0; i < legal.size(); ++i) take_back();
    return legal;
}

std::string coordinate_line(const move_rec* moves, int length) {
    std::string text;
    for (const move_rec& move : legal_part(moves, length)) text += " " + coordinate_text(move);
    return text;
}

move_rec table_move_here() {
    stop_making_table_resident();
    return current_style().table_move();
}

move_rec expected_reply(const move_rec& best) {
    if (no_move(best)) return move_rec{};
    const search_line& row = last_result.standing;
    const search_line& first = last_result.lines[0];
    move_rec line[2] = {best, move_rec{}};
    if (row.length >= 2 && same_move(row.moves[0], best)) line[1] = row.moves[1];
    else if (last_result.line_count > 0 && first.length >= 2 && same_move(first.moves[0], best))
        line[1] = first.moves[1];
    else if (make_move(best)) {
        // Read while `best` stands on the board, since the table is asked about the current
        // position.
        line[1] = table_move_here();
        take_back();
    }
    const std::vector<move_rec> legal = legal_part(line, 2);
    // Size 1 means the reply was refused, 0 that `best` itself was.
    return legal.size() == 2 ? legal[1] : move_rec{};
}
