#include "frontend/common/search_report.h"

#include "display/util.h"
#include "search/search.h"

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
