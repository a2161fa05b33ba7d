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
// The game may go on only while a search from it has room in the move history.
bool game_has_room();

// Makes the position a FEN text describes the game position, with an empty history
// and the ply-0 moves generated, as "setboard" does. A position the engine cannot
// play is refused whole with "tellusererror Illegal position" (in protocol 2 with
// ": " and the text refused after it): the previous one stays, the engine loses its
// colour and position_refused is set.
void set_position(const char* text);

// ---- Commands both protocol versions share ------------------------------------------

// The start position, accepted, with the ply-0 moves generated.
void new_game();
// Gives the move to `colour`; false, with nothing changed and the refusal written,
// when the other colour's king would then stand in check.
bool set_side_to_move(int colour);
// "setboard FEN": the position from the line's tenth character on.
void setboard_command(const char* line);
// Handles the commands whose meaning is the same in both versions ("xboard",
// "force", "white", "black", "go", "undo", "remove", "setboard", "show", "edit");
// false, doing nothing, when `word` is none of them.
bool handle_common_command(const char* word, const char* line);

// ---- Position set-up ("edit") -----------------------------------------------------

// Opens a set-up block: the lines that follow, up to a line ".", place and remove
// pieces on a board of the block's own, seeded from the game position.
void edit_command();
bool edit_block_open();
// One line of an open block; at "." the set-up position goes to set_position.
void edit_line(const char* line);

// ---- Game flow ------------------------------------------------------------------

// The result line when the side to move has no legal move.
void print_result();
// The opponent's move the line names (the version-1 reading); false, with nothing
// changed, when it names none that is legal or the game may not go on.
bool user_move(const char* line);
// The move of the ply-0 list at `index` (-1: none) for the opponent, and the result
// line after it when `announce_result`; false, with nothing changed, when it is not
// legal or the game may not go on.
bool play_opponent_move(int index, bool announce_result);
// The version-1 engine's turn: a search against the whole-second clock and its move.
void engine_turn();
// The version-1 loop's search of the game's position within "st" (whole seconds) and
// "sd", a line printed after each depth; what it found is in last_result.
void think_in_version1();
// Whether the engine may search for a move of its own; when not, it stops playing.
bool engine_may_search();
// After a search: plays and announces the move it chose, and the result line when
// the game is over; with no move to play, the engine stops playing. Version 1 writes
// a promotion to a White piece in capitals ("move e7e8Q"), protocol 2 every promotion
// in lower case (`lower_case_promotion`: "move e7e8q"), as its clients read it.
void play_searched_move(bool lower_case_promotion);

void go_command();
void hint_command();
void undo_command();
void remove_command();
