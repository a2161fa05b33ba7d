// What a UCI search reports: the "info" lines of each depth, the counts, and the
// move a "bestmove" offers to ponder on.
#include "display/util.h"
#include "frontend/common/engine_settings.h"
#include "frontend/common/input.h"
#include "frontend/common/search_report.h"
#include "frontend/common/time_plan.h"
#include "frontend/common/win_draw_loss.h"
#include "frontend/uci/uci.h"
#include "search/search.h"

namespace {

// "cp 25", or "mate 3" when the side to move mates in three moves, "mate -2" when
// it is mated in two. A side mated at ply p scores -(MATE_SCORE - p).
std::string score_text(int score) {
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) return "mate " + std::to_string(mate_moves(score));
    return "cp " + std::to_string(score);
}

// " wdl 520 300 180": under UCI_ShowWDL, the chances of the score with the game's
// material on the board, per mille from the side to move's view; otherwise nothing.
std::string chances_text(int score) {
    if (!show_wdl_option) return "";
    const wdl_chances chances = wdl_permille(score, wdl_material(game));
    return " wdl " + std::to_string(chances.win) + " " + std::to_string(chances.draw) + " " +
           std::to_string(chances.loss);
}

// " score cp 25", with " lowerbound" for a bound and the chances after it, where a
// GUI reads them.
std::string scored_text(int score, bool lower_bound) {
    return " score " + score_text(score) + (lower_bound ? " lowerbound" : "") + chances_text(score);
}

// " hashfull H": the style's table in use, entries per thousand.
std::string table_fill_text() { return " hashfull " + std::to_string(table_full_permille()); }

// " pv e2e4 e7e5 ...", or nothing for a line without a legal move.
std::string line_text(const search_line& line) {
    const std::string moves = coordinate_line(line.moves, line.length);
    return moves.empty() ? "" : " pv" + moves;
}

// "seldepth S": a depth that searched a move reached the node after it, even when that
// node ended the line at once (a mate) without counting itself.
std::string selective_depth_text(const search_result& result) {
    return " seldepth " + std::to_string(result.selective_depth > 0 ? result.selective_depth : 1);
}

// The last line reported that had a reply in it, as far as it was legal, with the hash
// of the position before each of its moves: a later search whose best move is played
// in one of those positions (a later depth, or the game gone on along the line) can
// offer the move after it for pondering when its own line stops at its first move.
struct remembered_line {
    int length = 0;
    move_rec moves[MAX_LINE_PLIES];
    std::uint32_t hashes[MAX_LINE_PLIES];
};
remembered_line last_line;

void remember_line(const search_line& line) {
    const std::vector<move_rec> legal = legal_part(line.moves, line.length);
    if (legal.size() < 2) return;
    last_line.length = static_cast<int>(legal.size());
    for (int i = 0; i < last_line.length; ++i) {
        last_line.moves[i] = legal[i];
        last_line.hashes[i] = hash;
        make_move(legal[i]);
    }
    for (int i = 0; i < last_line.length; ++i) take_back();
}

// Whether `reply` is a legal move after `best`.
bool legal_after(const move_rec& best, const move_rec& reply) {
    if (no_move(reply)) return false;
    const move_rec pair[2] = {best, reply};
    return legal_part(pair, 2).size() == 2;
}

move_rec remembered_reply(const move_rec& best) {
    for (int i = 0; i + 1 < last_line.length; ++i)
        if (last_line.hashes[i] == hash && same_move(last_line.moves[i], best)) return last_line.moves[i + 1];
    return move_rec{};
}

}  // namespace

void forget_reported_lines() { last_line.length = 0; }

namespace {

// " tbhits N" while the style probes endgame tables.
std::string table_hits_text(const search_result& result) {
    return result.tables_in_use ? " tbhits " + std::to_string(result.tablebase_hits) : "";
}

}  // namespace

std::string counts_text(const search_result& result, std::int64_t elapsed) {
    const std::uint64_t nodes = result.nodes;
    const std::uint64_t per_second = nodes * 1000 / static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 1);
    return "nodes " + std::to_string(nodes) + " nps " + std::to_string(per_second) + table_hits_text(result) + " time " +
           std::to_string(elapsed);
}

void report_cut_line(const search_result& result, int depth, std::int64_t elapsed) {
    const search_line& row = result.standing;
    // A search cut off before its first root move was recorded has no line.
    if (row.length < 1 || no_move(row.moves[0])) return;
    if (result.line_count > 0 && same_move(row.moves[0], result.lines[0].moves[0])) return;
    write_line("info depth " + std::to_string(depth) + selective_depth_text(result) +
               (multi_pv_option > 1 ? " multipv 1" : "") + scored_text(row.score, true) + " " +
               counts_text(result, elapsed) + table_fill_text() + line_text(row));
    remember_line(row);
}

void report_depth(const search_result& result, std::int64_t elapsed) {
    const std::string depths = "info depth " + std::to_string(result.depth) + selective_depth_text(result);
    const std::string counts = " " + counts_text(result, elapsed) + table_fill_text();
    for (int k = 0; k < result.line_count; ++k) {
        const std::string rank = result.line_count > 1 ? " multipv " + std::to_string(k + 1) : "";
        write_line(depths + rank + scored_text(result.lines[k].score, false) + counts + line_text(result.lines[k]));
    }
    if (result.line_count > 0) remember_line(result.lines[0]);
}

void report_finished_game(bool mated) {
    // The game is over: its chances are its result, whatever the model would say of
    // the material left.
    const std::string chances = !show_wdl_option ? "" : mated ? " wdl 0 0 1000" : " wdl 0 1000 0";
    write_line(std::string("info depth 0 score ") + (mated ? "mate 0" : "cp 0") + chances + table_fill_text());
}

// The reply the search expects (its lines' or the table's), else the move after
// `best` in the remembered line, where it was played in this position.
std::string ponder_text(const move_rec& best) {
    for (const move_rec& reply : {expected_reply(best), remembered_reply(best)})
        if (legal_after(best, reply)) return " ponder " + coordinate_text(reply);
    return "";
}
