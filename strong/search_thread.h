// One thread of a Strong search and everything it owns: the position it searches,
// its move stack, its line, the clock of the line, its move ordering, its pawn
// structures, its scores and its counts. Nothing a thread writes is seen by another
// but through the shared table (strong/table.h), its node count (read for the totals) and the
// results the main thread collects once the threads have stopped (strong/threads.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "search/search.h"
#include "search/style.h"
#include "strong/network/accumulator_stack.h"
#include "strong/network/evaluation_choice.h"
#include "strong/network/network_evaluation.h"
#include "strong/strong.h"
#include "strong/table.h"

namespace strong {

// The plies of a line: no search enters a ply above MAX_LINE - 1, and moves are
// generated only at plies 0 .. MAX_LINE - 2.
constexpr int MAX_LINE = 128;
static_assert(MAX_LINE == MAX_LINE_PLIES, "a reported line holds a whole line of the search");
static_assert(ACCUMULATOR_PLIES == MAX_LINE, "one accumulator per ply of the line");
// The deepest iteration of the deepening.
constexpr int MAX_DEPTH = MAX_LINE - 1;

// Ordering scores at or above this are the table move, captures that do not lose,
// queen promotions and the killers; below it the quiet moves by history and the rest.
constexpr int KILLER_ORDER = 1 << 27;

// Set by the main thread once the search is to end; helpers leave at their next node.
bool stop_requested();
// Whether the threads' nodes have reached the search's node limit: a helper that
// finds so leaves without waiting for the main thread to notice.
bool node_limit_reached();
// The main thread's look at the search's limits (the clock, the input, the node limit
// over all threads' nodes) with `own` nodes of its own: leaves the search past one,
// otherwise gives the own node count of the next look.
std::uint64_t check_search_limits(std::uint64_t own);

// What a thread's deepening is asked to do.
struct deepening_limits {
    int last_depth;        // 1 .. MAX_DEPTH
    int lines;             // MultiPV lines: 1 but for the main thread
    // Called on the main thread after each depth it completes; the deepening goes on
    // only while it returns true (and no mate has been proved).
    bool (*after_depth)(int depth);
    // The mates whose proof ends the deepening, as mate_ends_search takes them.
    int wanted_mate = 0;
};

struct search_thread {
    // The main thread keeps room for every line a search can report, a helper for one.
    explicit search_thread(int thread_index)
        : index(thread_index), lines(thread_index == 0 ? MAX_MULTI_PV : 1), depth_lines(lines.size()) {}
    search_thread(const search_thread&) = delete;
    search_thread& operator=(const search_thread&) = delete;

    // 0 for the main thread, which reads the clock and the input, stops the others
    // and reports.
    const int index;

    // ---- The position searched: the game's, copied at the start of every search.
    position pos;

    // ---- The move stack. The moves generated at ply p are move_list[first_move[p]]
    // up to but excluding move_list[first_move[p + 1]]; each segment holds at most
    // MAX_MOVES_PER_PLY records, so the stack cannot overrun.
    move_rec move_list[(MAX_LINE - 1) * MAX_MOVES_PER_PLY];
    std::int32_t first_move[MAX_LINE];

    // ---- The line. Row p holds the best line from ply p in pv[p][p] ..
    // pv[p][pv_length[p] - 1]; pv[0][0] is the move to play. root_score is the score
    // of pv[0][0] as the root search last recorded it.
    move_rec pv[MAX_LINE][MAX_LINE];
    std::int32_t pv_length[MAX_LINE];
    int root_score = 0;

    // ---- The half-move clock of the position at each ply of the line: the root
    // takes the game's, each move adds one or starts again at 0 (a capture, a pawn
    // move, a null move, after which no earlier position is looked for).
    std::int32_t line_clock[MAX_LINE];

    // ---- Move ordering: two killers a ply, and a history of quiet moves by side,
    // origin and destination. The killers start afresh with every search, the
    // history at half its weight; both start afresh with a new game.
    move_rec killers[MAX_LINE][2];
    int history[2][64][64];

    pawn_cache pawns;
    score_cache scores;
    // The network's accumulators along the line: told of every move and null move
    // the searches make (take backs need nothing), read when the network evaluates.
    accumulator_stack accumulators;

    // ---- Counts. nodes is written by this thread alone; the main thread reads every
    // thread's for the totals the search reports and its node limit.
    std::atomic<std::uint64_t> nodes{0};
    // The positions the endgame tables answered for, written by this thread alone.
    std::atomic<std::uint64_t> tablebase_hits{0};
    std::int32_t selective_depth = 0;
    // The root move this thread's search is in, and its number at this depth.
    root_move_progress root_now{};
    // The nodes this search has spent below each root move over all its depths, by
    // the move's origin and destination (a pawn's promotions share theirs), and
    // their sum: written by the root's loop alone, cleared by prepare.
    std::uint64_t root_move_nodes[64][64];
    std::uint64_t root_nodes = 0;
    // The part of root_nodes, in thousandths, spent below `move` (0 before any).
    int root_node_share(const move_rec& move) const;

    // ---- What the deepening has found: the lines of the last completed depth, best
    // first, and that depth (0 before the first).
    int completed_depth = 0;
    std::vector<search_line> lines;
    int line_count = 0;

    // The lines of the depth under way, in the order searched, and the root moves
    // already reported at it (MultiPV). While several lines are searched, each
    // line's search tries first the move its line began with at the depth before
    // (the table's move at the root is the last line's).
    std::vector<search_line> depth_lines;
    move_rec excluded[MAX_MULTI_PV];
    int excluded_count = 0;
    std::uint16_t root_first_move = 0;

    // The only root moves the search considers (none: every one), as the request
    // names them.
    const move_rec* allowed = nullptr;
    int allowed_count = 0;

    // Copies the game's position and clears what a search starts without; the search
    // considers only the `count` root moves `only` (none: every one).
    void prepare(const position& game_position, const move_rec* only = nullptr, int count = 0);
    // The iterative deepening of one search, until its last depth, a proved mate or
    // the stop. Catches the stop itself.
    void deepen(const deepening_limits& limits);
    // The legal root moves the search would search, at most `wanted` of them counted.
    int legal_root_moves(int wanted);
    // Row 0 as a line, and back.
    search_line line_from_row(int score) const;
    void row_from_line(const search_line& line);
    // The first legal root move in the order the search tries them (no move without
    // one): the move to play when nothing was recorded at the root.
    move_rec first_legal_root_move();

    // ---- The searches.
    // With `excluded` (a packed move), the node is searched without that move, for
    // what the others score: nothing of it is stored, and no table bound, verdict
    // or pruning by the static score ends it.
    int search(int depth, int alpha, int beta, bool null_move_allowed, std::uint16_t excluded = 0);
    int quiescence(int alpha, int beta);
    int root_search(int depth, int previous_score);

    // Whether the line has no room for another move: the ply tables and the move
    // history each keep a slot in hand, and a search this deep scores the position as
    // it stands.
    bool line_is_full() const { return pos.ply > MAX_LINE - 2 || pos.hply > MOVE_HISTORY_SIZE - 2; }

    // ---- Counting nodes and the stop.
    void clock_test() {
        const std::uint64_t counted = nodes.load(std::memory_order_relaxed) + 1;
        nodes.store(counted, std::memory_order_relaxed);
        if (index == 0) {
            if (counted >= next_check) next_check = check_search_limits(counted);
        } else if (stop_requested() || ((counted & 63) == 0 && node_limit_reached())) {
            throw search_timeout{};
        }
    }
    void count_tablebase_hit() {
        tablebase_hits.store(tablebase_hits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void note_ply_reached() {
        if (pos.ply > selective_depth) selective_depth = pos.ply;
    }

    // ---- Moves at the current ply.
    void generate_moves() {
        first_move[pos.ply + 1] =
            static_cast<std::int32_t>(::generate_moves(pos, move_list + first_move[pos.ply]) - move_list);
    }
    void generate_captures() {
        first_move[pos.ply + 1] =
            static_cast<std::int32_t>(::generate_captures(pos, move_list + first_move[pos.ply]) - move_list);
    }
    // Brings the best-scored move of this ply's moves from `from` on to slot `from`.
    void pick(int from) { select_best(move_list, from, first_move[pos.ply + 1]); }
    // Move m raised alpha at ply p: it heads row p, followed by the child's line.
    void record_pv(int p, const move_rec& m) {
        pv[p][p] = m;
        for (int j = p + 1; j < pv_length[p + 1]; ++j) pv[p][j] = pv[p + 1][j];
        pv_length[p] = pv_length[p + 1];
    }
    int evaluate() {
        if (evaluation_in_use == evaluation_kind::network) return network_evaluate(pos, accumulators, scores);
        return strong::evaluate(pos, pawns, scores);
    }

    // ---- Ordering (move_order.cpp).
    void order_moves(std::uint16_t table_move, bool captures_only);
    bool is_quiet(const move_rec& move) const;
    // A quiet move refuted the node: it becomes a killer, and the history rewards it
    // and punishes the quiet moves searched before it, `tried_count` of them at the
    // indices `tried` of the move stack (none pruned or illegal).
    void remember_refutation(const move_rec& move, int depth, const std::int32_t* tried, int tried_count);
    void clear_move_order();
    // A new search of the same game: the killers go, the history is kept at half its
    // weight (the game's moves have changed the position only by a few plies).
    void age_move_order();

    // ---- Draws (draw_rules.cpp).
    void start_line_clock();
    // After make_move at the new ply (the record just made), or a null move.
    void advance_line_clock(bool after_null_move);
    // The position at ply > 0 is a draw by the rules: since the last capture or pawn
    // move it repeats a position of the line, or occurs for the third time counting
    // the game's, or the fifty-move rule holds (the clock at 100 and the side to move
    // not checkmated).
    bool drawn_by_rule(bool in_check);
    // The main thread looks at the search's limits at its next node (they changed).
    void look_at_limits_now() { next_check = 0; }

private:
    // The own node count of the main thread's next look at the limits.
    std::uint64_t next_check = 0;
    bool any_legal_move();
    // The root moves this search leaves out: those the interface excluded and, while
    // several lines are searched, those reported at this depth already.
    void drop_root_moves();
    // Searches the root once for each of `wanted` lines at `depth`, each with the
    // moves of the lines before it excluded, and leaves them in `lines`, best first,
    // the best in row 0; `searched` counts the lines done, for a search cut off.
    void search_lines(int depth, int wanted, int& searched);
};

// The table every thread of the Strong style's searches shares.
extern transposition_table shared_table;

// Packs a move into the 16 bits the table keeps: origin and destination squares and
// the promotion's kind. 0 is no move.
std::uint16_t packed_move(const move_rec& move);

// The move the table keeps for the position, as its generator makes it (so at least
// pseudo-legal there), or no move.
move_rec table_move(const position& pos);

}  // namespace strong
