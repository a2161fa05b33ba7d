/*
 * Ends a search by throwing search_timeout once the whole-second clock reaches stop_time, setting
 * done first.
 */
#include <ctime>

#include "search/search.h"

std::uint64_t nodes;
std::int64_t start_time;
std::int64_t stop_time;
std::int16_t done;

std::int64_t getTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void terminate() {
    if (getTime() >= stop_time) {
        done = 1;
        throw search_timeout{};
    }
}
