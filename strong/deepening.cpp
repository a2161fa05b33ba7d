// One thread's iterative deepening: each depth searched once for each line wanted
// (MultiPV), the lines kept best first, until the last depth, a proved mate or the
// stop.
#include "strong/search_thread.h"
#include "strong/threads.h"

namespace strong {

void search_thread::prepare(const position& game_position, const move_rec* only, int count) {
    pos = game_position;
    allowed = only;
    allowed_count = only == nullptr ? 0 : count;
    pos.ply = 0;
    accumulators.reset(pos);
    first_move[0] = 0;
    pv_length[0] = 0;
    pv[0][0] = move_rec{};
    root_score = 0;
    nodes.store(0, std::memory_order_relaxed);
    tablebase_hits.store(0, std::memory_order_relaxed);
    for (auto& from : root_move_nodes)
        for (std::uint64_t& count : from) count = 0;
    root_nodes = 0;
    selective_depth = 0;
    completed_depth = 0;
    line_count = 0;
    excluded_count = 0;
    next_check = 0;
    scores.new_generation();
    age_move_order();
}

void search_thread::drop_root_moves() {
    int kept = first_move[0];
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        bool dropped = allowed_count > 0;
        for (int k = 0; k < allowed_count && dropped; ++k) dropped = !same_move(move_list[i], allowed[k]);
        for (int k = 0; k < excluded_count && !dropped; ++k) dropped = same_move(move_list[i], excluded[k]);
        if (!dropped) move_list[kept++] = move_list[i];
    }
    first_move[1] = kept;
}

int search_thread::legal_root_moves(int wanted) {
    generate_moves();
    drop_root_moves();
    int legal = 0;
    for (int i = first_move[0]; i < first_move[1] && legal < wanted; ++i) {
        if (make_move(pos, move_list[i])) {
            take_back(pos);
            ++legal;
        }
    }
    return legal;
}

int search_thread::root_node_share(const move_rec& move) const {
    if (root_nodes == 0) return 0;
    const std::uint64_t below = root_move_nodes[sq64(move.from)][sq64(move.to)];
    return static_cast<int>(below * 1000 / root_nodes);
}

search_line search_thread::line_from_row(int score) const {
    search_line line;
    line.score = score;
    line.length = pv_length[0];
    for (int i = 0; i < MAX_LINE; ++i) line.moves[i] = pv[0][i];
    return line;
}

void search_thread::row_from_line(const search_line& line) {
    for (int i = 0; i < MAX_LINE; ++i) pv[0][i] = line.moves[i];
    pv_length[0] = line.length;
}

move_rec search_thread::first_legal_root_move() {
    pos.ply = 0;
    generate_moves();
    drop_root_moves();
    order_moves(packed_move(table_move(pos)), false);
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        pick(i);
        if (make_move(pos, move_list[i])) {
            take_back(pos);
            return move_list[i];
        }
    }
    return move_rec{};
}

void search_thread::search_lines(int depth, int wanted, int& searched) {
    for (searched = 0; searched < wanted; ++searched) {
        if (wanted > 1 && searched < line_count) row_from_line(lines[searched]);
        root_first_move = wanted > 1 && searched < line_count ? packed_move(lines[searched].moves[0]) : 0;
        excluded_count = searched;
        // Each line is searched around its score of the previous depth.
        const int previous_score = searched < line_count ? lines[searched].score : 0;
        const int score = root_search(depth, previous_score);
        depth_lines[searched] = line_from_row(score);
        if (searched + 1 < wanted) excluded[searched] = pv[0][0];
    }
    excluded_count = 0;
    root_first_move = 0;
    order_lines(depth_lines.data(), wanted, lines.data());
    line_count = wanted;
    if (wanted > 1) row_from_line(lines[0]);
}

void search_thread::deepen(const deepening_limits& limits) {
    int searched = 0;
    const std::int32_t root_hply = pos.hply;
    try {
        for (int depth = 1; depth <= limits.last_depth; ++depth) {
            // Every other helper searches a ply deeper than the main thread, so that
            // the threads' trees differ and the deeper results reach the table early.
            const int this_depth = index % 2 == 1 && depth < limits.last_depth ? depth + 1 : depth;
            selective_depth = 0;
            search_lines(this_depth, limits.lines, searched);
            completed_depth = this_depth;
            if (index != 0) continue;
            if (!limits.after_depth(this_depth) || mate_ends_search(lines[0].score, this_depth, limits.wanted_mate))
                break;
        }
    } catch (const search_timeout&) {
        // The moves still made are taken back (a null move, which makes no record,
        // goes with the move before it); pv[0][0] keeps the last root move that
        // raised alpha, unless the depth's first line, searched over every move, is
        // done: then its move.
        while (pos.hply > root_hply) take_back(pos);
        pos.ply = 0;
        excluded_count = 0;
        root_first_move = 0;
        if (searched > 0) {
            row_from_line(depth_lines[0]);
            root_score = depth_lines[0].score;
        }
    }
}

}  // namespace strong
