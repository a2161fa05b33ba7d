/*
 * Defines the one move stack and the segment bounds all plies share.
 */
#include "moves/moves.h"

move_rec move_list[MOVE_LIST_SIZE];
std::int32_t first_move[MAX_PLY];
