// The xboard front end: the command loop, the game flow around the engine's and the
// opponent's moves, and "edit".
#pragma once

constexpr int NO_SIDE = -1;

// The colour the engine plays, or NO_SIDE (force mode).
extern int engine_side;

// Set by a refused position: the engine then plays no move and accepts none until
// the next "new" or accepted position.
extern bool position_refused;

// The history leaves the search room below the game: a game holds at most this many
// moves, so that a search from its last position can reach its full ply limit
// without running past the move history.
constexpr int GAME_HISTORY_LIMIT = 600 - 32;

// Makes the position a FEN text describes the game position, with an empty history
// and the ply-0 moves generated, as "setboard" does. A position the engine cannot
// play is refused whole with "tellusererror Illegal position": the previous one
// stays, the engine loses its colour and position_refused is set.
void set_position(const char* text);

// ---- Position set-up ("edit") -----------------------------------------------------

// Opens a set-up block: the lines that follow, up to a line ".", place and remove
// pieces on a board of the block's own, seeded from the game position.
void edit_command();
bool edit_block_open();
// One line of an open block; at "." the set-up position goes to set_position.
void edit_line(const char* line);

// ---- Game flow ------------------------------------------------------------------

void print_result();
bool user_move(const char* line);
void engine_turn();

void go_command();
void hint_command();
void undo_command();
void remove_command();
