// The front end: the program entry, the xboard command loop, the game flow around
// the engine's and the opponent's moves, and the test drivers.
#pragma once

#include <cstdint>

constexpr int NO_SIDE = -1;

// The colour the engine plays, or NO_SIDE (force mode).
extern int engine_side;
// Search settings: seconds per move and the deepest iteration.
extern std::int32_t max_time;
extern std::int32_t max_depth;

// Set by a refused position: the engine then plays no move and accepts none until
// the next "new" or accepted position.
extern bool position_refused;

// The history leaves the search room below the game: a game holds at most this many
// moves, so that a search from its last position can reach its full ply limit
// without running past the move history.
constexpr int GAME_HISTORY_LIMIT = 600 - 32;

// The command loop; returns at the end of the input or on "quit". A first command
// "uci" hands the rest of the run to the UCI loop.
void x_main();

// The UCI loop; returns at the end of the input or on "quit".
void uci_main();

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

void refresh_root_moves();
// The index in the ply-0 list of the move the line names, or -1.
int parse_move(const char* line);
// Whether a move of the ply-0 list is legal.
bool has_legal_move();
void print_result();
bool user_move(const char* line);
void engine_turn();

void go_command();
void hint_command();
void undo_command();
void remove_command();

// ---- Test drivers --------------------------------------------------------------------

struct perft_suite_row {
    const char* epd;  // FEN, then ";D1 n ;D2 n ... ;D6 n"
};
extern const perft_suite_row perft_suite_rows[];
extern const int perft_suite_size;

// Runs Perft to depth 5 on every row; prints each failing row and the closing line.
// Returns the number of rows that failed.
int perft_main(const perft_suite_row* rows, int count);

// The fixed-position benchmark, searched by iterative deepening to `depth`.
void it_main(int depth);

// Prints "e2e4: 405385" for every legal root move of the current position in
// generation order, an empty line and "Nodes searched: N". Depth 1 to 30, with the
// history room for it.
void perft_divide(int depth);
