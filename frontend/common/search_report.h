// What both protocols report of a search: moves in coordinate notation, and a line
// of moves as far as it is legal from the position searched.
#pragma once

#include <string>
#include <vector>

#include "moves/moves.h"

// "e2e4", or "e7e8q" with the promotion letter in lower case.
std::string coordinate_text(const move_rec& move);

// The first `length` moves of a line as far as they are legal from the root, played
// out and taken back, so that an interface never reads a move it would reject.
std::vector<move_rec> legal_part(const move_rec* moves, int length);

// " e2e4 e7e5 ...": legal_part of the line in coordinate notation, a blank before each
// move; "" when not even its first move is legal.
std::string coordinate_line(const move_rec* moves, int length);

// The move the style's table keeps for the game's position, as generated there, or no
// move (the Classic table keeps none).
move_rec table_move_here();

// The reply the search expects to `best`, the move it plays from the root: the second
// move of its line (row 0 when that begins with `best`, a search cut off before its
// depth recorded a line leaving only the move there; otherwise the best line of the
// last depth), or else the move the table keeps for the position after `best`; no
// move when none of them is a legal reply.
move_rec expected_reply(const move_rec& best);
