// The moves of the game position (ply 0), as both protocols read and judge them.
#pragma once

#include <string>

void refresh_root_moves();
// The index in the ply-0 list of the move the line names, or -1. Castling is the
// king's move to its destination ("e1g1"), in Chess960 the king taking its own rook
// ("e1h1"), and in either "O-O" or "O-O-O" (as xboard sends it in Chess960).
int parse_move(const char* line);
// Whether a text is a move in coordinate notation: "e2e4", or "e7e8q" with the
// promotion letter in lower case; or a castling, "O-O" or "O-O-O".
bool well_formed_move(const std::string& text);
// The index in the ply-0 list of the move a text names, or -1 (also for a text that
// is not well formed): parse_move's reading, but a promotion must name its piece,
// and only a promotion may.
int find_coordinate_move(const std::string& text);
// Whether a move of the ply-0 list is legal.
bool has_legal_move();
