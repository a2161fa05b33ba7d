#include "strong/level.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace strong {

namespace {

// The mapping, fitted to games against levelled opponents at 10 s + 0.1 s: at the
// lowest level a few hundred nodes, doubling every NODE_DOUBLING_ELO; the margin and the
// temperature of the choice fall linearly from the lowest level to the highest.
constexpr double LOWEST_LEVEL_NODES = 400;
constexpr double NODE_DOUBLING_ELO = 150;
constexpr int LOWEST_LEVEL_MARGIN = 150;
constexpr int HIGHEST_LEVEL_MARGIN = 40;
constexpr double LOWEST_LEVEL_TEMPERATURE = 60;
constexpr double HIGHEST_LEVEL_TEMPERATURE = 12;

int clamped(int elo) { return std::clamp(elo, LOWEST_LEVEL_ELO, HIGHEST_LEVEL_ELO); }

// How far the level is from the lowest to the highest, 0 .. 1.
double height(int elo) {
    return static_cast<double>(clamped(elo) - LOWEST_LEVEL_ELO) / (HIGHEST_LEVEL_ELO - LOWEST_LEVEL_ELO);
}

// The score loss at which a line is e times less likely than the best one.
double temperature(int elo) {
    return LOWEST_LEVEL_TEMPERATURE + (HIGHEST_LEVEL_TEMPERATURE - LOWEST_LEVEL_TEMPERATURE) * height(elo);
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

std::uint64_t level_nodes(int elo) {
    const double nodes = LOWEST_LEVEL_NODES * std::exp2((clamped(elo) - LOWEST_LEVEL_ELO) / NODE_DOUBLING_ELO);
    return static_cast<std::uint64_t>(nodes);
}

int level_margin(int elo) {
    return static_cast<int>(std::lround(LOWEST_LEVEL_MARGIN + (HIGHEST_LEVEL_MARGIN - LOWEST_LEVEL_MARGIN) * height(elo)));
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
