// The part of a clock a style's plan gives one move, before the plan's own limits:
// the time each move takes on its way to the interface kept aside, a reserve for the
// end of a period before a control, then an even share of the rest with a part of
// the increment. The styles differ only in the reserve's parts, the increment's
// share and the moves they budget for.
#pragma once

#include <cstdint>

#include "search/style.h"

struct clock_share {
    // What the plan may spend over the moves budgeted: the clock less the overhead of
    // this move and the next few (ten at most) and less the reserve.
    std::int64_t usable;
    // This move's part: an even share of `usable` (two thirds of it after a ponder
    // search's prediction came true, whose deeper depth under way runs on the more)
    // and the increment's share.
    std::int64_t share;
};

// `moves` (at least 1) are budgeted; before a control the reserve is `reserve_parts`
// of moves to go + `reserve_parts` parts of the clock (END_RESERVE_CAP at the most),
// growing as the control nears; `increment_percent` of the increment is spent at once.
clock_share share_clock(const clock_situation& clock, std::int64_t moves, std::int64_t reserve_parts,
                        std::int64_t increment_percent);
