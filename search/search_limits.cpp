#include <algorithm>
#include <chrono>

#include "search/search.h"

std::uint64_t next_poll = NO_POLL;
std::uint64_t node_limit = NO_NODE_LIMIT;
std::int64_t search_started_ms;
std::int64_t stop_limit_ms = NO_TIME_LIMIT;
bool (*input_ends_search)() = nullptr;

std::int64_t milliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void arm_search_limits() { next_poll = std::min(POLL_INTERVAL, node_limit); }

void poll_search() {
    const bool input_stops = input_ends_search != nullptr && input_ends_search();
    if (nodes >= node_limit || input_stops || milliseconds() - search_started_ms >= stop_limit_ms) {
        done = 1;
        next_poll = NO_POLL;
        throw search_timeout{};
    }
    next_poll = std::min(nodes + POLL_INTERVAL, node_limit);
}
