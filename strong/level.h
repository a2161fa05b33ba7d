// The Strong style's levels for people: at a level below its full strength it searches
// a few root lines under a node budget that shrinks with the level, then plays one of
// the near-best lines, a worse one the less likely the higher the level, and never a
// line that loses more than the level's margin against the best one. The weakness is
// a shallower view and a looser choice among sound moves, never a random blunder.
#pragma once

#include <cstdint>

#include "search/style.h"

namespace strong {

// The Elo levels the mapping is fitted for (the options' range).
constexpr int LOWEST_LEVEL_ELO = 1200;
constexpr int HIGHEST_LEVEL_ELO = 2400;

// The root lines a level searches at each depth.
constexpr int LEVEL_LINES = 4;

// The nodes a move at the level may search (an Elo outside the range is clamped).
std::uint64_t level_nodes(int elo);
// The most a chosen line may lose against the best one at the level, in centipawns.
int level_margin(int elo);

// The line to play among `count` lines sorted best first (count >= 1): an index into
// `lines`, a pure function of the scores, the level and the seed.
int choose_level_line(const search_line* lines, int count, int elo, std::uint64_t seed);

}  // namespace strong
