/*
 * Turns a clock into spendable time and one move's share, in integer arithmetic that rounds down.
 */
#include "search/clock_share.h"

#include <algorithm>
#include <cassert>

clock_share share_clock(const clock_situation& clock, std::int64_t moves, std::int64_t reserve_parts,
                        std::int64_t increment_percent) {
    assert(moves >= 1 && reserve_parts >= 1);
    // Overhead is charged for at most eleven moves, and a clock smaller than that counts as 0,
    // never negative.
    const std::int64_t after_overhead =
        std::max<std::int64_t>(clock.left - clock.overhead * (std::min<std::int64_t>(moves, 10) + 1), 0);
    // With 42000 left, 40 moves to go and 2 parts, the reserve is 2000 if the cap allows.
    const std::int64_t reserve =
        clock.moves_to_go > 0
            ? std::min(after_overhead * reserve_parts / (clock.moves_to_go + reserve_parts), END_RESERVE_CAP)
            : 0;
    const std::int64_t usable = after_overhead - reserve;
    const std::int64_t even = usable / moves;
    const std::int64_t share = (clock.pondering ? even * 2 / 3 : even) + clock.increment * increment_percent / 100;
    return {usable, share};
}
