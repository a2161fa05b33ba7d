// The level both protocols offer for people (UCI's UCI_LimitStrength and UCI_Elo,
// protocol 2's options of those names): whether the engine plays below its full
// strength, and the Elo it then plays at. The settings are held here alone and reach
// the style with each search's request. The Strong style plays the levels.
#pragma once

#include <optional>
#include <string>

#include "search/style.h"

constexpr int MIN_LEVEL_ELO = 1200;
constexpr int MAX_LEVEL_ELO = 2400;
constexpr int DEFAULT_LEVEL_ELO = 1600;

// Turns the level on or off; on while the Classic style plays, the line the user is
// to be told: that the Strong style plays the levels.
std::optional<std::string> set_limit_strength(bool on);
bool limit_strength();
// The Elo to play at, clamped to MIN_LEVEL_ELO .. MAX_LEVEL_ELO.
void set_level_elo(int elo);
int level_elo();

// The level of the next search, with a seed of its own: a fresh one each search,
// drawn from one chosen at random when the program starts, so that games differ.
strength_limit strength_for_search();
