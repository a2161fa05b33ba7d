// The Strong style's levels for people: at a level below its full strength it searches
// a few root lines under a node budget that shrinks with the level, then plays one of
// the near-best lines, a worse one the less likely the higher the level, and never a
// line that loses more than the level's margin against the best one. The weakness is
// a shallower view and a looser choice among sound moves, never a random blunder.
#pragma once

#include <cstdint>

#include "search/style.h"

namespace strong {

// The Elo levels the options offer. From FULL_STRENGTH_ELO on, a level is the style's
// own search at full strength, which at 10 s + 0.1 s a game measures about 2130 on the
// levelled opponent's scale (README, "Levels"): the levels above it are all the same.
constexpr int LOWEST_LEVEL_ELO = 1200;
constexpr int HIGHEST_LEVEL_ELO = 2400;
constexpr int FULL_STRENGTH_ELO = 2200;
static_assert(LOWEST_LEVEL_ELO < FULL_STRENGTH_ELO && FULL_STRENGTH_ELO <= HIGHEST_LEVEL_ELO);

// The root lines a level searches at each depth for its choice, at least one.
int level_lines(int elo);

// Whether the level is the style's full strength: its search untouched.
bool level_is_full_strength(int elo);
// The nodes a move at the level may search (an Elo below the range is the lowest
// level's); NO_NODE_LIMIT at full strength.
std::uint64_t level_nodes(int elo);
// The most a chosen line may lose against the best one at the level, in centipawns.
int level_margin(int elo);

// The line to play among `count` lines sorted best first (count >= 1): an index into
// `lines`, a pure function of the scores, the level and the seed.
int choose_level_line(const search_line* lines, int count, int elo, std::uint64_t seed);

}  // namespace strong
