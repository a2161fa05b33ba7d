/*
 * Keeps the on/off switch and the Elo as separate settings, so switching the limit off and on
 * again keeps the Elo, and joins them with a new seed for each limited search.
 */
#include "styles/strength_options.h"

#include <algorithm>
#include <random>

#include "strong/level.h"

namespace {

static_assert(MIN_LEVEL_ELO == strong::LOWEST_LEVEL_ELO && MAX_LEVEL_ELO == strong::HIGHEST_LEVEL_ELO);
static_assert(MIN_LEVEL_ELO <= DEFAULT_LEVEL_ELO && DEFAULT_LEVEL_ELO <= MAX_LEVEL_ELO);

bool limited = false;
int elo = DEFAULT_LEVEL_ELO;  // always within MIN_LEVEL_ELO .. MAX_LEVEL_ELO

// The seeds of the searches: the first drawn at the first search, then one more each.
std::uint64_t next_seed() {
    // Widened to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined.
    static std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    return seed++;
}

}  // namespace

std::optional<std::string> set_limit_strength(bool on) {
    // Stored even when the current style ignores levels; the returned line is a notice, not a
    // refusal.
    limited = on;
    if (on && !current_style().plays_levels())
        return std::string("the ") + current_style().name() +
               " style plays at its full strength; the Strong style plays the levels";
    return std::nullopt;
}

bool limit_strength() { return limited; }

// For example, 3000 becomes 2400 and 800 becomes 1200.
void set_level_elo(int wanted) { elo = std::clamp(wanted, MIN_LEVEL_ELO, MAX_LEVEL_ELO); }

int level_elo() { return elo; }

strength_limit strength_for_search() {
    // An unlimited search draws no seed.
    if (!limited) return strength_limit{};
    return {true, elo, next_seed()};
}
