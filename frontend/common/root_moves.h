// The moves of the game position (ply 0), as both protocols read and judge them.
#pragma once

void refresh_root_moves();
// The index in the ply-0 list of the move the line names, or -1.
int parse_move(const char* line);
// Whether a move of the ply-0 list is legal.
bool has_legal_move();
