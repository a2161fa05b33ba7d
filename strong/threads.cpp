#include "strong/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "frontend/frontend.h"
#include "strong/search_thread.h"

namespace strong {

transposition_table shared_table;

namespace {

// states[0] is the main thread's; states[i] for i > 0 belongs to helpers[i - 1].
// Both change only in set_thread_count, while no search runs.
std::vector<std::unique_ptr<search_thread>> states;
std::vector<std::thread> helpers;

// The hand-over between the main thread and the helpers: a search raises the
// generation and sets `working` to the helpers' count; each helper searches once per
// generation and counts itself out.
std::mutex hand_over;
std::condition_variable helpers_wake;
std::condition_variable helpers_done;
std::uint64_t generation = 0;
int working = 0;
bool ending = false;
deepening_limits helper_limits{};

std::atomic<bool> stop_flag{false};

// The interface's report of the search under way.
iteration_report current_report = nullptr;

// A helper starts having seen the searches before it.
void helper_loop(int index, std::uint64_t seen) {
    for (;;) {
        std::unique_lock<std::mutex> lock(hand_over);
        helpers_wake.wait(lock, [&] { return ending || generation != seen; });
        if (ending) return;
        seen = generation;
        const deepening_limits limits = helper_limits;
        lock.unlock();
        states[index]->deepen(limits);
        lock.lock();
        if (--working == 0) helpers_done.notify_all();
    }
}

void stop_helpers() {
    {
        std::lock_guard<std::mutex> lock(hand_over);
        ending = true;
    }
    helpers_wake.notify_all();
    for (std::thread& helper : helpers) helper.join();
    helpers.clear();
    ending = false;
}

// Joins the helpers when the program ends.
struct helpers_at_exit {
    ~helpers_at_exit() { stop_helpers(); }
} at_exit;

search_thread& main_thread() {
    if (states.empty()) states.push_back(std::make_unique<search_thread>(0));
    return *states[0];
}

// The interface's view of a thread's results: the reported lines, row 0 of the
// principal-variation table with the score of its move, the selective depth and the
// nodes of every thread. The main thread's row is the move it stands by, even from
// a depth cut off; a helper's is the line of its last completed depth.
void publish(const search_thread& thread) {
    for (int k = 0; k < thread.line_count; ++k) pv_lines[k] = thread.lines[k];
    pv_line_count = thread.line_count;
    if (thread.index == 0 || thread.line_count == 0) {
        pv_row_from_line(thread.line_from_row(thread.root_score));
        root_score = thread.root_score;
    } else {
        pv_row_from_line(thread.lines[0]);
        root_score = thread.lines[0].score;
    }
    selective_depth = thread.selective_depth;
    nodes = total_nodes();
}

bool report_main_depth(int depth) {
    const search_thread& main = *states[0];
    publish(main);
    return current_report(depth, main.lines[0].score);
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

}  // namespace

bool stop_requested() { return stop_flag.load(std::memory_order_relaxed); }

bool node_limit_reached() { return node_limit != NO_NODE_LIMIT && total_nodes() >= node_limit; }

void set_thread_count(int count) {
    count = std::clamp(count, 1, MAX_THREADS);
    if (count == thread_count() && !states.empty()) return;
    stop_helpers();
    main_thread();
    states.resize(1);
    for (int index = 1; index < count; ++index) states.push_back(std::make_unique<search_thread>(index));
    for (int index = 1; index < count; ++index) helpers.emplace_back(helper_loop, index, generation);
}

int thread_count() { return static_cast<int>(helpers.size()) + 1; }

std::uint64_t total_nodes() {
    std::uint64_t total = 0;
    for (const auto& state : states) total += state->nodes.load(std::memory_order_relaxed);
    return total;
}

std::uint64_t total_tablebase_hits() {
    std::uint64_t total = 0;
    for (const auto& state : states) total += state->tablebase_hits.load(std::memory_order_relaxed);
    return total;
}

void clear_search_state() {
    for (const auto& state : states) {
        state->pawns.clear();
        state->clear_move_order();
    }
    shared_table.clear();
}

void deepen(iteration_report after_iteration) {
    prepare_evaluation();
    shared_table.ensure_allocated();
    shared_table.new_search();
    search_thread& main = main_thread();
    done = 0;
    start_time = getTime();
    nodes = 0;
    ply = 0;
    // In 64 bits: no time setting can overflow the deadline.
    stop_time = start_time + max_time;
    clear_pv();
    pv_line_count = 0;
    for (const auto& state : states) state->prepare(game);

    int lines = 1;
    if (multi_pv > 1) lines = std::max(1, main.legal_root_moves(std::min(multi_pv, MAX_MULTI_PV)));
    const int last_depth = std::min(max_depth, MAX_DEPTH);
    current_report = after_iteration;
    stop_flag.store(false, std::memory_order_relaxed);
    if (!helpers.empty()) {
        std::lock_guard<std::mutex> lock(hand_over);
        helper_limits = {last_depth, 1, nullptr};
        working = static_cast<int>(helpers.size());
        ++generation;
    }
    helpers_wake.notify_all();

    main.deepen({last_depth, lines, report_main_depth});

    stop_flag.store(true, std::memory_order_relaxed);
    {
        std::unique_lock<std::mutex> lock(hand_over);
        helpers_done.wait(lock, [] { return working == 0; });
    }
    publish(chosen_thread(lines));
    current_report = nullptr;
}

int iteration_alone(int depth, int previous_score) {
    search_thread& main = main_thread();
    if (depth == 1) {
        prepare_evaluation();
        shared_table.ensure_allocated();
        shared_table.new_search();
        for (const auto& state : states) state->prepare(game);
    }
    const int score = main.root_search(depth, previous_score);
    main.lines[0] = main.line_from_row(score);
    main.line_count = 1;
    main.completed_depth = depth;
    publish(main);
    return score;
}

}  // namespace strong
