#include "strong/level.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

namespace strong {

namespace {

// The mapping from a level to its search, fitted to games against a levelled opponent
// at 10 s + 0.1 s a game (README, "Levels"): at each anchor the nodes a move may
// search, the root lines searched for the choice, the temperature of the choice (the
// score loss, in centipawns, at which a line is e times less likely than the best) and
// the margin (the most a chosen line may lose). Between anchors the logarithm of the
// nodes, the lines (rounded), the temperature and the margin go linearly with the Elo;
// from FULL_STRENGTH_ELO on the level is the style's own search. The lowest anchor lies
// below the opponent's levels and is not measured: a little over half the nodes of
// 1350 and a looser choice, about what the slope from 1350 to 1700 gives 150 Elo down.
struct level_anchor {
    int elo;
    double nodes;
    double lines;
    double temperature;
    double margin;
};
constexpr level_anchor ANCHORS[] = {
    {LOWEST_LEVEL_ELO, 1000, 4, 35, 110},
    {1350, 1800, 4, 28, 95},
    {1700, 8000, 4, 11, 45},
    {2000, 80000, 2, 3, 15},
    {FULL_STRENGTH_ELO, 300000, 1, 1, 5},
};
static_assert(ANCHORS[0].elo == LOWEST_LEVEL_ELO && std::size(ANCHORS) >= 2);

// The anchors around the level, and how far it is from the first to the second.
struct between {
    const level_anchor* below;
    const level_anchor* above;
    double part;
};

between anchors_around(int elo) {
    elo = std::clamp(elo, LOWEST_LEVEL_ELO, FULL_STRENGTH_ELO);
    std::size_t k = 1;
    while (k + 1 < std::size(ANCHORS) && ANCHORS[k].elo < elo) ++k;
    const level_anchor& below = ANCHORS[k - 1];
    const level_anchor& above = ANCHORS[k];
    return {&below, &above, static_cast<double>(elo - below.elo) / (above.elo - below.elo)};
}

double temperature(int elo) {
    const between at = anchors_around(elo);
    return at.below->temperature + (at.above->temperature - at.below->temperature) * at.part;
}

// A number in [0, 1) drawn from the seed (a SplitMix64 step).
double uniform(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / static_cast<double>(std::uint64_t{1} << 53);
}

}  // namespace

bool level_is_full_strength(int elo) { return elo >= FULL_STRENGTH_ELO; }

std::uint64_t level_nodes(int elo) {
    if (level_is_full_strength(elo)) return NO_NODE_LIMIT;
    const between at = anchors_around(elo);
    const double low = std::log2(at.below->nodes);
    const double high = std::log2(at.above->nodes);
    return static_cast<std::uint64_t>(std::exp2(low + (high - low) * at.part));
}

int level_lines(int elo) {
    const between at = anchors_around(elo);
    return static_cast<int>(std::lround(at.below->lines + (at.above->lines - at.below->lines) * at.part));
}

int level_margin(int elo) {
    const between at = anchors_around(elo);
    return static_cast<int>(std::lround(at.below->margin + (at.above->margin - at.below->margin) * at.part));
}

int choose_level_line(const search_line* lines, int count, int elo, std::uint64_t seed) {
    assert(count >= 1);
    const int best = lines[0].score;
    const int margin = level_margin(elo);
    const double scale = temperature(elo);
    double weights[MAX_MULTI_PV];
    double total = 0;
    int candidates = 0;
    for (; candidates < std::min(count, MAX_MULTI_PV); ++candidates) {
        const int loss = best - lines[candidates].score;
        assert(loss >= 0);
        if (loss > margin) break;
        total += weights[candidates] = std::exp(-loss / scale);
    }
    double drawn = uniform(seed) * total;
    for (int k = 0; k < candidates; ++k) {
        if (drawn < weights[k]) return k;
        drawn -= weights[k];
    }
    return 0;
}

}  // namespace strong
