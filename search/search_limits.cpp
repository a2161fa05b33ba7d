/*
 * Paces how often a running search reads the clock and asks about input, and ends it by exception
 * once a limit is reached. arm_search_limits puts the node count of the first poll in next_poll;
 * poll_search then either throws search_timeout or sets the next one. node_limit has to be set
 * before arming, since it caps the first poll.
 */
#include <algorithm>
#include <chrono>

#include "search/search.h"

std::uint64_t next_poll = NO_POLL;
std::uint64_t node_limit = NO_NODE_LIMIT;
std::int64_t search_started_ms;
std::int64_t stop_limit_ms = NO_TIME_LIMIT;
bool (*input_ends_search)() = nullptr;

namespace {

// The Classic search's polls.
poll_pacing pacing;
constexpr std::int64_t POLL_SPACING_US = 250;

}  // namespace

std::int64_t microseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

std::int64_t milliseconds() { return microseconds() / 1000; }

std::uint64_t poll_pacing::arm(std::uint64_t first_interval, std::uint64_t limit) {
    interval = std::clamp(first_interval, SHORTEST_POLL_INTERVAL, LONGEST_POLL_INTERVAL);
    last_poll_us = microseconds();
    return std::min(interval, limit);
}

std::uint64_t poll_pacing::next(std::uint64_t searched, std::uint64_t limit, std::int64_t now_us) {
    const std::int64_t since_last = now_us - last_poll_us;
    // Steers polls to between 125 and 500 microseconds apart: a gap of 600 halves the interval,
    // 100 doubles it, 300 leaves it.
    if (since_last > 2 * POLL_SPACING_US && interval > SHORTEST_POLL_INTERVAL) interval /= 2;
    else if (since_last < POLL_SPACING_US / 2 && interval < LONGEST_POLL_INTERVAL) interval *= 2;
    last_poll_us = now_us;
    return std::min(searched + interval, limit);
}

void arm_search_limits(std::uint64_t first_interval) { next_poll = pacing.arm(first_interval, node_limit); }

void poll_search() {
    const std::int64_t now = microseconds();
    if (nodes >= node_limit || now / 1000 - search_started_ms >= stop_limit_ms ||
        (input_ends_search != nullptr && input_ends_search())) {
        done = 1;
        next_poll = NO_POLL;
        throw search_timeout{};
    }
    next_poll = pacing.next(nodes, node_limit, now);
}
