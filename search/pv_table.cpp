/*
 * Defines the principal-variation globals; clear_pv zeroes the moves but not the lengths.
 */
#include <cstring>

#include "search/search.h"

move_rec pv[MAX_PLY][MAX_PLY];
std::int32_t pv_length[MAX_PLY];
std::int32_t root_score;
move_rec root_move_now{};
int root_move_number = 0;

void clear_pv() { std::memset(pv, 0, sizeof pv); }
