// The one position the engine keeps: an 0x88 mailbox whose slots point into two
// piece lists, with the state of the game, the FEN reader and the position hash.
#pragma once

#include <cstdint>
#include <string>

// Squares are 0x88 numbers: rank_index * 16 + file_index, a1 = 0, h1 = 7, a8 = 112,
// h8 = 119. Slot s of 0..127 is off the board exactly when (s & 0x88) != 0. The value
// 0 doubles as "no square" in every optional square field (a1 can never be such a
// square).
constexpr bool on_board(int square) { return (square & 0x88) == 0; }

// Piece codes: the sign is the colour (White positive), the magnitude the kind.
// 4 and 8 belong to no piece; OFFBOARD is never negated.
constexpr int EMPTY = 0;
constexpr int PAWN = 1;
constexpr int KNIGHT = 2;
constexpr int KING = 3;
constexpr int BISHOP = 5;
constexpr int ROOK = 6;
constexpr int QUEEN = 7;
constexpr int OFFBOARD = 9;

constexpr std::int16_t WHITE = 0;
constexpr std::int16_t BLACK = 1;

// Castling rights in board_status.
constexpr std::uint8_t WHITE_KINGSIDE = 1;
constexpr std::uint8_t WHITE_QUEENSIDE = 2;
constexpr std::uint8_t BLACK_KINGSIDE = 4;
constexpr std::uint8_t BLACK_QUEENSIDE = 8;

// What every board slot points to: a live piece-list entry, or the slot's shared
// record in newBoard (type EMPTY on the board, OFFBOARD off it).
struct piece_rec {
    std::int32_t type;
    std::int32_t location;
};

constexpr int MAX_PIECES = 16;  // per colour
constexpr int BOARD_SLOTS = 128;

// The position. Invariants, whenever no make or take-back is in progress:
//  1. for every on-board square s, board[s] is &newBoard[s] (empty) or a live entry
//     pieces[col][k] (k < piece_count[col]) whose location is s;
//  2. for every off-board slot s, board[s] is &newBoard[s], of type OFFBOARD, so
//     board[s]->type can be read for any s in 0..127 without a test;
//  3. every live entry is pointed to by board[entry.location]; its type is positive
//     in pieces[WHITE] and negative in pieces[BLACK]; no two share a square;
//  4. kings[col] is the square of colour col's king, one of col's live entries;
//  5. entries at index piece_count[col] and above are dead and never read;
//  6. the order of live entries is significant: generation walks the lists from
//     index 0. A captured piece leaves by having the last live entry moved into its
//     slot; taking the capture back appends it at the end again.
// check_position_invariants() asserts all of this in debug builds.
extern piece_rec pieces[2][MAX_PIECES];
extern std::int32_t piece_count[2];
extern piece_rec* board[BOARD_SLOTS];
extern piece_rec newBoard[BOARD_SLOTS];  // static data: never written once set up
extern std::int32_t kings[2];
extern std::int16_t side;           // colour to move; the other is always 1 - side
extern std::int32_t ep_location;    // square passed over by the last double push, or 0
extern std::uint8_t board_status;   // castling rights, the bits above
// The half-move clock of the position the move history starts from (hply 0); the
// position as it stands has current_half_move_clock() (moves/moves.h).
extern std::int32_t half_move_clock;
extern std::int32_t full_move_number;
extern std::int32_t ply;            // depth below the search root
extern std::int32_t hply;           // moves made since the position was read
extern std::uint32_t hash;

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

// The record a board slot points to when no piece stands there.
inline piece_rec* empty_record(int square) { return &newBoard[square]; }

// Debug builds: abort if the board and the lists disagree (invariants 1 to 5).
void check_position_invariants();

// ---- FEN reader -------------------------------------------------------------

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

// ---- Position hash ------------------------------------------------------------

extern std::uint32_t hash_piece[2][7][64];
extern std::uint32_t hash_side;
extern std::uint32_t hash_ep[64];

inline int sq64(int square) { return (square >> 4) * 8 + (square & 7); }

// The same keys laid out for the move maker: by signed code + 7 and 0x88 square, so
// that a key is one lookup. Filled from hash_piece and hash_ep by init_hash.
extern std::uint32_t piece_square_keys[15][BOARD_SLOTS];
extern std::uint32_t ep_square_keys[BOARD_SLOTS];

// The key of a piece with signed code `code` on the on-board `square`:
// hash_piece[colour][|code| - 1][sq64(square)].
inline std::uint32_t piece_key(int code, int square) { return piece_square_keys[code + 7][square]; }
// The en-passant key of an on-board square: hash_ep[sq64(square)].
inline std::uint32_t ep_key(int square) { return ep_square_keys[square]; }

void init_hash();
std::uint32_t hash_rand();
void set_hash();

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
    std::int32_t half_move_clock;
    std::int32_t full_move_number;
    std::int32_t ply;
    std::int32_t hply;
    std::uint32_t hash;
    std::int64_t d[6];
};

void save_position(position_snapshot& snapshot);
void restore_position(const position_snapshot& snapshot);
