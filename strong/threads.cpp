#include "strong/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

#include "strong/clock_plan.h"
#include "strong/level.h"
#include "strong/search_thread.h"
#include "strong/tablebases/tablebases.h"

namespace strong {

transposition_table shared_table;

namespace {

// states[0] is the main thread's; states[i] for i > 0 belongs to helpers[i - 1].
// Both change only in start_threads and end_helpers_from, while no search runs.
std::vector<std::unique_ptr<search_thread>> states;
std::vector<std::thread> helpers;

// The threads the setting asks for, 1 .. MAX_THREADS: started only while the style is
// in play.
int wanted_threads = 1;

// The hand-over between the main thread and the helpers: a search raises the
// generation and sets `working` to the helpers' count; each helper searches once per
// generation and counts itself out.
std::mutex hand_over;
std::condition_variable helpers_wake;
std::condition_variable helpers_done;
std::uint64_t generation = 0;
int working = 0;
// Helpers from this index on leave (MAX_THREADS: none).
int ending_from = MAX_THREADS;
deepening_limits helper_limits{};

std::atomic<bool> stop_flag{false};

// With more threads than the processors the process may run on, the helpers take
// turns: at most `free_runs` of them search at once and the others wait for a turn,
// so that the main thread, which reads the clock and the input, and the input's own
// thread are never starved by hundreds of threads ready to run. The turns are set at
// the start of each search; the stop opens the gate to every helper still waiting,
// which then leaves at once.
std::mutex gate;
std::condition_variable turn_free;
bool gated = false;
int free_runs = 0;

// The processors this process may run on (its affinity), at least one.
int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1U, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

// A helper's turn to search: false when the search stopped before it had one.
bool take_turn() {
    std::unique_lock<std::mutex> lock(gate);
    if (!gated) return true;
    turn_free.wait(lock, [] { return free_runs > 0 || stop_flag.load(std::memory_order_relaxed); });
    if (free_runs == 0) return false;
    --free_runs;
    return true;
}

void give_back_turn() {
    {
        std::lock_guard<std::mutex> lock(gate);
        if (!gated) return;
        ++free_runs;
    }
    turn_free.notify_one();
}

// Own nodes between the main thread's looks at its limits, while helpers run or the
// version-1 loop's whole-second clock is read.
constexpr std::uint64_t CHECK_INTERVAL = 64;

// The search under way, as the main thread sees it: its request and result, the
// judgement of its depths, its polls, and whether a limit or the input ended it.
struct search_control {
    search_request* request = nullptr;
    search_result* result = nullptr;
    clock_judgement judgement;
    poll_pacing pacing;
    std::uint64_t next_poll = NO_POLL;
    // Read by every thread while the search runs; set before it, and by the main
    // thread once, when a level's first depth is done.
    std::atomic<std::uint64_t> node_limit{NO_NODE_LIMIT};
    // A level's budget of nodes, which holds from its first completed depth on, so
    // that the level always chooses among lines searched over every root move.
    std::uint64_t level_budget = NO_NODE_LIMIT;
    // The lines the interface is shown at each depth: those searched, but at a level
    // (which searches more lines than asked for its choice) those asked for.
    int shown_lines = MAX_MULTI_PV;
    bool whole_second_clock = false;    // the version-1 loop's clock is read
    std::int64_t deadline_seconds = 0;  // and ends the search at this time()
    bool stopped = false;
    // The move the search stands by as of its last report.
    move_rec standing_move{};
    // The first move of the last line reported.
    move_rec reported_move{};
};
search_control control;

// The endgame tables' choice of the root's moves for the search under way (count 0
// when they made none, and between searches), and the root moves they probed.
tablebases::root_choice root_tables;
std::uint64_t root_table_hits = 0;

// Ends the search for a limit or the input.
[[noreturn]] void stop_search() {
    control.stopped = true;
    control.next_poll = NO_POLL;
    throw search_timeout{};
}

// A helper starts having seen the searches before it.
void helper_loop(search_thread* state, int index, std::uint64_t seen) {
    for (;;) {
        std::unique_lock<std::mutex> lock(hand_over);
        helpers_wake.wait(lock, [&] { return index >= ending_from || generation != seen; });
        if (index >= ending_from) return;
        seen = generation;
        const deepening_limits limits = helper_limits;
        lock.unlock();
        if (take_turn()) {
            state->deepen(limits);
            give_back_turn();
        }
        lock.lock();
        if (--working == 0) helpers_done.notify_all();
    }
}

// Ends the helpers from index `first` on (at least 1) and drops their states.
void end_helpers_from(int first) {
    first = std::max(first, 1);
    if (static_cast<int>(helpers.size()) + 1 > first) {
        {
            std::lock_guard<std::mutex> lock(hand_over);
            ending_from = first;
        }
        helpers_wake.notify_all();
        for (std::size_t i = first - 1; i < helpers.size(); ++i) helpers[i].join();
        helpers.resize(first - 1);
        std::lock_guard<std::mutex> lock(hand_over);
        ending_from = MAX_THREADS;
    }
    if (static_cast<int>(states.size()) > first) states.resize(first);
}

// Joins the helpers when the program ends.
struct helpers_at_exit {
    ~helpers_at_exit() { end_helpers_from(1); }
} at_exit;

search_thread& main_thread() {
    if (states.empty()) states.push_back(std::make_unique<search_thread>(0));
    return *states[0];
}

// The interface's view of a thread's results: the reported lines, the line it
// stands by with the score of its move, the selective depth and the nodes of every
// thread. The main thread's standing line is its row 0, even from a depth cut off; a
// helper's is the line of its last completed depth.
void publish(const search_thread& thread, search_result& result) {
    for (int k = 0; k < thread.line_count; ++k) result.lines[k] = thread.lines[k];
    result.line_count = std::min(thread.line_count, control.shown_lines);
    if (thread.index == 0 || thread.line_count == 0) result.standing = thread.line_from_row(thread.root_score);
    else result.standing = thread.lines[0];
    if (root_tables.count > 0) {
        for (int k = 0; k < result.line_count; ++k)
            result.lines[k].score = tablebases::shown_root_score(root_tables, result.lines[k].score);
        result.standing.score = tablebases::shown_root_score(root_tables, result.standing.score);
    }
    result.depth = thread.completed_depth;
    result.selective_depth = thread.selective_depth;
    result.nodes = total_nodes();
    result.tables_in_use = tablebases::tables.largest() > 0;
    result.tablebase_hits = total_tablebase_hits();
    control.standing_move = result.standing.moves[0];
}

bool report_main_depth(int depth) {
    search_thread& main = *states[0];
    if (control.level_budget < control.node_limit.load(std::memory_order_relaxed)) {
        // The level's budget holds from now on: the main thread looks at it at once.
        control.node_limit.store(control.level_budget, std::memory_order_relaxed);
        control.next_poll = 0;
        main.look_at_limits_now();
    }
    search_result& result = *control.result;
    publish(main, result);
    result.depth = depth;
    control.reported_move = main.lines[0].moves[0];
    const search_request& request = *control.request;
    const bool go_on = request.after_depth == nullptr || request.after_depth(result);
    const bool in_time = control.judgement.another_depth(request.plan, milliseconds() - request.started_ms,
                                                         main.lines[0].score, main.lines[0].moves[0],
                                                         main.root_node_share(main.lines[0].moves[0]));
    return go_on && in_time;
}

// The thread whose move is played: the deepest completed depth, then the best score;
// the main thread's when several lines are reported, or when no thread completed a
// depth.
const search_thread& chosen_thread(int lines) {
    const search_thread* best = states[0].get();
    if (lines > 1) return *best;
    for (const auto& state : states) {
        const search_thread& thread = *state;
        if (thread.line_count == 0) continue;
        if (best->line_count == 0 || thread.completed_depth > best->completed_depth ||
            (thread.completed_depth == best->completed_depth && thread.lines[0].score > best->lines[0].score))
            best = &thread;
    }
    return *best;
}

// At a level, the line played is the level's choice among the main thread's lines of
// its last completed depth; a line other than the best is reported alone as the
// search's last word, so that the interface shows the line of the move played.
void play_level_line(const search_thread& main, const strength_limit& level, search_result& result) {
    const int chosen = choose_level_line(main.lines.data(), main.line_count, level.elo, level.seed);
    if (chosen == 0) return;
    search_line line = main.lines[chosen];
    if (root_tables.count > 0) line.score = tablebases::shown_root_score(root_tables, line.score);
    result.standing = line;
    result.lines[0] = line;
    result.line_count = 1;
    const search_request& request = *control.request;
    if (request.after_depth != nullptr) request.after_depth(result);
}

}  // namespace

bool stop_requested() { return stop_flag.load(std::memory_order_relaxed); }

bool node_limit_reached() {
    const std::uint64_t limit = control.node_limit.load(std::memory_order_relaxed);
    return limit != NO_NODE_LIMIT && total_nodes() >= limit;
}

std::uint64_t check_search_limits(std::uint64_t own) {
    const std::uint64_t total = total_nodes();
    if (control.whole_second_clock) {
        if (getTime() >= control.deadline_seconds) stop_search();
        return own + CHECK_INTERVAL;
    }
    if (total >= control.next_poll) {
        const search_request& request = *control.request;
        const std::int64_t now = microseconds();
        const std::uint64_t limit = control.node_limit.load(std::memory_order_relaxed);
        if (total >= limit || now / 1000 - request.started_ms >= request.plan.stop_limit ||
            (request.poll_input != nullptr && request.poll_input()))
            stop_search();
        control.next_poll = control.pacing.next(total, limit, now);
    }
    // Alone, the thread polls exactly where the pacing says.
    return thread_count() == 1 ? control.next_poll : own + CHECK_INTERVAL;
}

void set_thread_count(int count) { wanted_threads = std::clamp(count, 1, MAX_THREADS); }

int start_threads() {
    main_thread();
    const int running = thread_count();
    if (running > wanted_threads) end_helpers_from(wanted_threads);
    // Each helper's state, then its thread; either may be refused (no memory, no
    // thread left under the system's limits), and then the helpers started here end
    // and the threads that ran before are all the search keeps.
    try {
        while (thread_count() < wanted_threads) {
            const int index = thread_count();
            if (static_cast<int>(states.size()) == index) states.push_back(std::make_unique<search_thread>(index));
            helpers.emplace_back(helper_loop, states[index].get(), index, generation);
        }
    } catch (const std::system_error&) {
        end_helpers_from(running);
    } catch (const std::bad_alloc&) {
        end_helpers_from(running);
    }
    return thread_count();
}

void end_threads() { end_helpers_from(1); }

int thread_count() { return static_cast<int>(helpers.size()) + 1; }

std::uint64_t total_nodes() {
    std::uint64_t total = 0;
    for (const auto& state : states) total += state->nodes.load(std::memory_order_relaxed);
    return total;
}

std::uint64_t total_tablebase_hits() {
    std::uint64_t total = 0;
    for (const auto& state : states) total += state->tablebase_hits.load(std::memory_order_relaxed);
    return total + root_table_hits;
}

void clear_search_state() {
    for (const auto& state : states) {
        state->pawns.clear();
        state->clear_move_order();
    }
    shared_table.clear();
}

void think(search_request& request, search_result& result) {
    prepare_evaluation();
    shared_table.ensure_allocated();
    shared_table.new_search();
    search_thread& main = main_thread();
    result.clear();
    control.request = &request;
    control.result = &result;
    control.judgement.reset();
    control.stopped = false;
    // A level searches its lines under its own budget of nodes too; at full strength
    // it is the search as ever.
    const strength_limit& level = request.strength;
    const bool levelled = level.limited && !level_is_full_strength(level.elo);
    control.node_limit.store(request.plan.nodes, std::memory_order_relaxed);
    control.level_budget = levelled ? std::min(request.plan.nodes, level_nodes(level.elo)) : NO_NODE_LIMIT;
    control.whole_second_clock = request.whole_second_clock;
    // In 64 bits: no time setting can overflow the deadline.
    control.deadline_seconds = getTime() + request.whole_seconds;
    control.next_poll = request.whole_second_clock ? NO_POLL : control.pacing.arm(request.first_poll, request.plan.nodes);
    control.standing_move = move_rec{};
    control.reported_move = move_rec{};
    // Where the endgame tables hold the position they choose the root's moves, and
    // the search reports a line among them with their score.
    root_tables = tablebases::choose_root_moves(game, request.search_moves, request.search_move_count);
    root_table_hits = static_cast<std::uint64_t>(root_tables.probed);
    const bool tables_chose = root_tables.count > 0;
    for (const auto& state : states)
        state->prepare(game, tables_chose ? root_tables.moves : request.search_moves,
                       tables_chose ? root_tables.count : request.search_move_count);

    const int wanted_lines = levelled ? std::max(request.lines, level_lines(level.elo)) : request.lines;
    int lines = 1;
    if (wanted_lines > 1) lines = std::max(1, main.legal_root_moves(std::min(wanted_lines, MAX_MULTI_PV)));
    control.shown_lines = levelled ? std::min(lines, std::max(request.lines, 1)) : lines;
    const int last_depth = std::min(request.plan.depth, MAX_DEPTH);
    stop_flag.store(false, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(gate);
        const int processors = usable_processors();
        gated = thread_count() > processors;
        free_runs = std::max(1, processors - 1);
    }
    if (!helpers.empty()) {
        std::lock_guard<std::mutex> lock(hand_over);
        helper_limits = {last_depth, 1, nullptr, request.mate};
        working = static_cast<int>(helpers.size());
        ++generation;
    }
    helpers_wake.notify_all();

    main.deepen({last_depth, lines, report_main_depth, request.mate});

    stop_flag.store(true, std::memory_order_relaxed);
    {
        // Under the gate's lock, so that no helper about to wait for a turn misses it.
        std::lock_guard<std::mutex> lock(gate);
    }
    turn_free.notify_all();
    {
        std::unique_lock<std::mutex> lock(hand_over);
        helpers_done.wait(lock, [] { return working == 0; });
    }
    const search_thread& chosen = chosen_thread(lines);
    publish(chosen, result);
    result.cut_off = control.stopped;
    // The last line reported is the line of the move played: a helper's move, from a
    // depth it completed, is reported as that depth before it is played.
    if (&chosen != &main && request.after_depth != nullptr && !same_move(chosen.lines[0].moves[0], control.reported_move))
        request.after_depth(result);
    // Several lines end as the last completed depth left them, a set of distinct moves
    // with exact scores: the move of a depth cut off, whose line 1 may be a move the
    // other lines of the depth before report already, is neither played nor reported.
    if (lines > 1 && main.line_count > 0) result.standing = result.lines[0];
    if (levelled && main.line_count > 0) play_level_line(main, level, result);
    root_tables.count = 0;
    result.best = !no_move(result.standing.moves[0]) ? result.standing.moves[0] : main.first_legal_root_move();
    control.standing_move = result.best;
    control.request = nullptr;
    control.result = nullptr;
    control.next_poll = NO_POLL;
}

int iteration_alone(int depth, int previous_score, search_result& result) {
    search_thread& main = main_thread();
    if (depth == 1) {
        prepare_evaluation();
        shared_table.ensure_allocated();
        shared_table.new_search();
        for (const auto& state : states) state->prepare(game);
        root_table_hits = 0;
        control.node_limit.store(NO_NODE_LIMIT, std::memory_order_relaxed);
        control.level_budget = NO_NODE_LIMIT;
        control.shown_lines = MAX_MULTI_PV;
        control.next_poll = NO_POLL;
        control.whole_second_clock = false;
    }
    const int score = main.root_search(depth, previous_score);
    main.lines[0] = main.line_from_row(score);
    main.line_count = 1;
    main.completed_depth = depth;
    publish(main, result);
    result.best = result.standing.moves[0];
    return score;
}

move_rec best_so_far() { return control.standing_move; }

root_move_progress searching_root_move() {
    return control.request != nullptr ? main_thread().root_now : root_move_progress{};
}

}  // namespace strong
