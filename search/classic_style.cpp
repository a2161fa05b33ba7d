#include "search/classic_style.h"

#include <algorithm>

#include "search/clock_share.h"
#include "search/search.h"

namespace {

// When the interface gives no "movestogo": the moves the rest of the game is budgeted
// for.
constexpr std::int64_t SUDDEN_DEATH_MOVES = 50;

// Row 0 of the principal-variation table, or a reported line, as a search line.
void copy_line(const pv_line& from, search_line& to) {
    to.score = from.score;
    to.length = from.length;
    std::copy(from.moves, from.moves + MAX_PLY, to.moves);
}

class classic final : public engine_style {
public:
    const char* name() const override { return "Classic"; }
    int deepest_depth() const override { return MAX_PLY; }

    void think(search_request& request, search_result& result) override {
        running_request = &request;
        running_result = &result;
        root_move_number = 0;
        result.clear();
        multi_pv = std::clamp(request.lines, 1, MAX_MULTI_PV);
        wanted_mate_moves = request.mate;
        allowed_root_move_count = 0;
        for (int k = 0; k < request.search_move_count && k < MAX_ALLOWED_ROOT_MOVES; ++k)
            allowed_root_moves[allowed_root_move_count++] = request.search_moves[k];
        max_depth = request.plan.depth;
        if (request.whole_second_clock) {
            max_time = static_cast<std::int32_t>(request.whole_seconds);
            deepen(after_depth);
        } else {
            max_time = 1 << 25;  // the whole-second clock is the version-1 xboard loop's; this search polls
            node_limit = request.plan.nodes;
            stop_limit_ms = request.plan.stop_limit;
            input_ends_search = input_ends;
            search_started_ms = request.started_ms;
            arm_search_limits(request.first_poll);
            deepen(after_depth);
            next_poll = NO_POLL;
        }
        fill_lines(result);
        copy_line(pv_line_from_row(root_score), result.standing);
        result.cut_off = done != 0;
        result.best = move_to_play();
        wanted_mate_moves = 0;
        allowed_root_move_count = 0;
        running_request = nullptr;
        running_result = nullptr;
    }

    int iterate(int depth, int, search_result& result) override {
        if (depth == 1) clear_pv();
        follow_pv = 1;
        const int score = NegaMax(depth, -ROOT_BOUND, ROOT_BOUND);
        copy_line(pv_line_from_row(score), result.lines[0]);
        result.line_count = 1;
        result.standing = result.lines[0];
        result.best = pv[0][0];
        result.depth = depth;
        result.nodes = nodes;
        return score;
    }

    std::uint64_t nodes_searched() const override { return nodes; }
    move_rec best_so_far() const override { return pv[0][0]; }
    root_move_progress searching_root_move() const override {
        if (running_request == nullptr || root_move_number == 0) return {};
        return {root_move_now, root_move_number};
    }

    bool resize_table(int megabytes) override { return resize_hash_table(megabytes); }
    int start_table_megabytes() override { return hash_table_megabytes(); }
    void clear(int megabytes) override {
        if (hash_table_megabytes() != megabytes) resize_hash_table(megabytes);
        clear_hash_table();
    }
    std::size_t table_bytes(int) override { return hash_table_bytes(); }
    void touch_table(std::size_t from, std::size_t to) override { touch_hash_table(from, to); }
    int table_full_permille() const override { return hash_full_permille(); }
    // The Classic table keeps no move.
    move_rec table_move() const override { return move_rec{}; }

    clock_limits plan_clock(const clock_situation& clock) const override {
        const std::int64_t moves = clock.moves_to_go > 0 ? clock.moves_to_go : SUDDEN_DEATH_MOVES;
        // Before a control, a reserve for its end of two of moves + 2 parts of the
        // clock (a twenty-first at forty moves to go, a sixth at ten, two thirds at the
        // last), so that moves that run on past their share never leave the last ones
        // of the period a thin clock; half the increment spent at once (the other
        // half builds a reserve).
        const clock_share part = share_clock(clock, moves, 2, 50);
        const std::int64_t usable = part.usable;
        const std::int64_t share = part.share;
        // Never more than half of the rest, whatever the increment promises (it
        // arrives only after the move).
        const std::int64_t ceiling = usable / 2;
        // Each depth takes some five times the one before: none is begun past two
        // fifths of the share, so that on average a move takes about the share. One
        // under way may run on to three shares, fewer as a control nears (1 + a tenth
        // of the moves to go), two thirds of that after a ponder search.
        std::int64_t run_on_tenths = clock.moves_to_go > 0 ? std::min<std::int64_t>(30, 10 + clock.moves_to_go) : 30;
        if (clock.pondering) run_on_tenths = std::max<std::int64_t>(10, run_on_tenths * 2 / 3);
        const std::int64_t stop = std::min(share * run_on_tenths / 10, ceiling);
        return {std::min(share * 2 / 5, stop), stop, false};
    }

    // One thread, whatever is asked.
    void set_threads(int) override {}
    int take_up_threads() override { return 1; }
    void release_threads() override {}
    int max_threads() const override { return 1; }

private:
    static search_request* running_request;
    static search_result* running_result;

    static void fill_lines(search_result& result) {
        for (int k = 0; k < pv_line_count; ++k) copy_line(pv_lines[k], result.lines[k]);
        result.line_count = pv_line_count;
        result.selective_depth = selective_depth;
        result.nodes = nodes;
    }

    // The front end's poll, after which its time limit (a prediction come true moves
    // it) is the one the clock test reads.
    static bool input_ends() {
        const bool ends = running_request->poll_input != nullptr && running_request->poll_input();
        stop_limit_ms = running_request->plan.stop_limit;
        return ends;
    }

    static bool after_depth(int depth, int) {
        search_result& result = *running_result;
        fill_lines(result);
        result.standing = result.lines[0];
        result.depth = depth;
        const bool go_on = running_request->after_depth == nullptr || running_request->after_depth(result);
        // The Classic plan is fixed: no depth is begun past its start limit.
        const std::int64_t elapsed = milliseconds() - running_request->started_ms;
        return go_on && elapsed < running_request->plan.start_limit;
    }
};

search_request* classic::running_request = nullptr;
search_result* classic::running_result = nullptr;

}  // namespace

engine_style& classic_style() {
    static classic style;
    return style;
}
