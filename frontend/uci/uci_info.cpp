// What a UCI search reports: the "info" lines of each depth, the counts, and the
// move a "bestmove" offers to ponder on.
#include "display/util.h"
#include "frontend/common/engine_settings.h"
#include "frontend/common/input.h"
#include "frontend/common/search_report.h"
#include "frontend/uci/uci.h"
#include "search/search.h"

namespace {

// "cp 25", or "mate 3" when the side to move mates in three moves, "mate -2" when
// it is mated in two. A side mated at ply p scores -(MATE_SCORE - p).
std::string score_text(int score) {
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) return "mate " + std::to_string(mate_moves(score));
    return "cp " + std::to_string(score);
}

// " pv e2e4 e7e5 ...", or nothing for a line without a legal move.
std::string line_text(const pv_line& line) {
    const std::string moves = coordinate_line(line.moves, line.length);
    return moves.empty() ? "" : " pv" + moves;
}

}  // namespace

std::string counts_text(std::int64_t elapsed) {
    const std::uint64_t per_second = nodes * 1000 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    return "nodes " + std::to_string(nodes) + " nps " + std::to_string(per_second) + " time " +
           std::to_string(elapsed);
}

void report_cut_line(int depth, std::int64_t elapsed) {
    const pv_line row = pv_line_from_row(root_score);
    if (row.length < 1 || (pv_line_count > 0 && same_move(row.moves[0], pv_lines[0].moves[0]))) return;
    write_line("info depth " + std::to_string(depth) + " seldepth " + std::to_string(selective_depth) +
               (multi_pv > 1 ? " multipv 1" : "") + " score " + score_text(row.score) + " lowerbound " +
               counts_text(elapsed) + " hashfull " + std::to_string(table_full_permille()) + line_text(row));
}

void report_depth(int depth, std::int64_t elapsed) {
    const std::string depths = "info depth " + std::to_string(depth) + " seldepth " + std::to_string(selective_depth);
    const std::string counts = " " + counts_text(elapsed) + " hashfull " + std::to_string(table_full_permille());
    for (int k = 0; k < pv_line_count; ++k) {
        const std::string rank = pv_line_count > 1 ? " multipv " + std::to_string(k + 1) : "";
        write_line(depths + rank + " score " + score_text(pv_lines[k].score) + counts + line_text(pv_lines[k]));
    }
}

std::string ponder_text(const move_rec& best) {
    // Row 0 is the line the search stands by when it begins with the move played (a
    // search cut off before its depth recorded a line leaves only that move there);
    // otherwise the best line of the last depth.
    const pv_line row = pv_line_from_row(0);
    const pv_line* line = nullptr;
    if (row.length >= 2 && same_move(row.moves[0], best)) line = &row;
    else if (pv_line_count > 0 && pv_lines[0].length >= 2 && same_move(pv_lines[0].moves[0], best)) line = &pv_lines[0];
    if (line == nullptr) return "";
    const std::vector<move_rec> legal = legal_part(line->moves, 2);
    return legal.size() == 2 ? " ponder " + coordinate_text(legal[1]) : "";
}
