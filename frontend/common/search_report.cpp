/*
 * Turns search results into coordinate text and an expected reply; legal_part plays each line on
 * the shared game position and takes it back, regenerating the move list at each ply it reaches.
 */
#include "frontend/common/search_report.h"

#include "display/util.h"
#include "search/search.h"
#include "strong/search_thread.h"

namespace {

bool is_generated(const move_rec& move) {
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (same_move(move_list[i], move)) return true;
    return false;
}

}  // namespace

std::string coordinate_text(const move_rec& move) {
    char text[6] = {};
    move_text(move, true, text);
    return text;
}

std::vector<move_rec> legal_part(const move_rec* moves, int length) {
    std::vector<move_rec> legal;
    for (int i = 0; i < length && ply < MAX_PLY - 1; ++i) {
        // The generated list is checked first, so make_move gets only moves that fit the position;
        // a refused move ends the line and needs no take_back.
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

move_rec table_move_here() { return style == search_style::strong ? strong::table_move(game) : move_rec{}; }

move_rec expected_reply(const move_rec& best) {
    if (no_move(best)) return move_rec{};
    const pv_line row = pv_line_from_row(0);
    move_rec line[2] = {best, move_rec{}};
    // Only the first source whose line begins with `best` is used: an illegal reply found there
    // does not fall through to the next.
    if (row.length >= 2 && same_move(row.moves[0], best)) line[1] = row.moves[1];
    else if (pv_line_count > 0 && pv_lines[0].length >= 2 && same_move(pv_lines[0].moves[0], best))
        line[1] = pv_lines[0].moves[1];
    else if (make_move(best)) {
        line[1] = table_move_here();
        take_back();
    }
    // Replayed from the root, so a reply that is empty or illegal leaves one move and the result
    // is no move.
    const std::vector<move_rec> legal = legal_part(line, 2);
    return legal.size() == 2 ? legal[1] : move_rec{};
}
