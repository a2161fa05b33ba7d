/*
 * Defines the game's one position, initially an empty board, and the driver mode.
 */
#include "position/data.h"

position game;
std::int16_t mode = MODE_NONE;
