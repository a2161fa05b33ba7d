// The game's position, the FEN reader and the position hash.
#pragma once

#include <cstdint>
#include <string>

#include "position/keys.h"
#include "position/position.h"

// The interfaces' game: the position they read, play and show, and the one the
// classic search searches. Its fields go by their own names, as the classic
// engine has always spoken of them.
extern position game;
inline piece_rec (&pieces)[2][MAX_PIECES] = game.pieces;
inline std::int32_t (&piece_count)[2] = game.piece_count;
inline piece_rec* (&board)[BOARD_SLOTS] = game.board;
inline std::int32_t (&kings)[2] = game.kings;
inline std::int16_t& side = game.side;
inline std::int32_t& ep_location = game.ep_location;
inline std::uint8_t& board_status = game.board_status;
inline std::int32_t& half_move_clock = game.half_move_clock;
inline std::int32_t& full_move_number = game.full_move_number;
inline std::int32_t& ply = game.ply;
inline std::int32_t& hply = game.hply;
inline std::uint32_t& hash = game.hash;
inline hist_rec (&move_hist_list)[MOVE_HISTORY_SIZE] = game.history;

// Which driver runs: 1 the xboard command loop, 2 perft, 3 benchmark, 4 the UCI
// loop, 5 the xboard loop in protocol version 2, 0 before any starts. Only under the
// version-1 xboard loop does the search read the whole-second clock; the searches of
// the UCI and protocol-2 loops poll limits of their own.
constexpr std::int16_t MODE_NONE = 0;
constexpr std::int16_t MODE_COMMAND_LOOP = 1;
constexpr std::int16_t MODE_PERFT = 2;
constexpr std::int16_t MODE_BENCHMARK = 3;
constexpr std::int16_t MODE_UCI = 4;
constexpr std::int16_t MODE_XBOARD_PROTOCOL2 = 5;
extern std::int16_t mode;

// Debug builds: abort if the game's board and lists disagree.
inline void check_position_invariants() { check_position_invariants(game); }

// ---- FEN reader -------------------------------------------------------------

// Whether the game is Chess960: the reader takes X-FEN and Shredder-FEN castling
// fields (otherwise only KQkq, for kings and rooks on the squares of standard
// chess), the writer writes X-FEN, and the interfaces write castling as the king
// taking its own rook. Set by the interfaces, read when a position is read.
extern bool chess960;

constexpr char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Expected perft counts for depths 1..6 from an EPD suffix (";D1 20 ;D2 400 ...").
// Entries the text gives no count for keep their old values.
extern std::int64_t d[6];

// Replaces the position with the one the text describes. Lenient: it validates
// nothing and never reads past the text's end or writes outside board or a list.
// Castling rights the board cannot support and an en-passant square that cannot be
// real are dropped.
void readFEN(const char* text);

// The checks a position must pass before the engine will play it: exactly one king
// per colour, at most 16 pieces per colour, no pawn on the first or eighth rank, a
// placement of exactly eight ranks of eight squares, and a side-to-move field.
// The side not to move being in check needs the position itself: see
// side_not_to_move_in_check().
bool fen_text_is_playable(const char* text);

// After readFEN: whether the side to move could capture the other king.
bool side_not_to_move_in_check();

// Reads the text when it describes a position the engine can play (both checks
// above); otherwise false, with the position exactly as it was.
bool read_playable_position(const char* text);

// The board as 64 FEN letters by 64-square number (a1 = 0, h8 = 63), upper case for
// White, '\0' for an empty square; and such letters as a FEN placement field.
void board_letters(char (&letters)[64]);
std::string fen_placement(const char (&letters)[64]);

// The current position as FEN text: placement, side, castling rights, en-passant
// square and the two clocks as they stand (a negative half-move clock as 0, a
// full-move number below 1 as 1).
std::string position_fen();

// The game's keys, set from its board.
inline void set_hash() { set_hash(game); }

// ---- Keeping a position aside -------------------------------------------------------

// Everything readFEN replaces, so that a position can be put back exactly as it was
// (its move history included: readFEN never writes the history records).
struct position_snapshot {
    piece_rec pieces[2][MAX_PIECES];
    std::int32_t piece_count[2];
    piece_rec* board[BOARD_SLOTS];
    std::int32_t kings[2];
    std::int16_t side;
    std::int32_t ep_location;
    std::uint8_t board_status;
    castling_layout castling;
    std::int32_t half_move_clock;
    std::int32_t full_move_number;
    std::int32_t ply;
    std::int32_t hply;
    std::uint32_t hash;
    std::uint64_t key;
    std::int64_t d[6];
};

void save_position(position_snapshot& snapshot);
void restore_position(const position_snapshot& snapshot);
