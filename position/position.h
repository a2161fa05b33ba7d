// A position as the move machinery sees it: an 0x88 mailbox whose slots point into
// two piece lists, the state of the game, the position's keys and the history of the
// moves made since it was read. The interfaces' game is one such position; each
// search thread of the Strong style searches a copy of its own.
#pragma once

#include <cstdint>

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

// Where castling takes the king and the rook, for one right. The squares between
// the outermost of the four squares must all be empty but for the king and the rook
// themselves (`empty`, which leaves those two out); the king may not pass an
// attacked square (`passage`: the squares strictly between its start and its
// destination; its start and its destination are tested as any king move's). In
// Chess960 the king may stay where it is and the rook may already stand on its
// destination.
struct castling_path {
    std::uint8_t king_from;
    std::uint8_t rook_from;
    std::uint8_t king_to;
    std::uint8_t rook_to;
    std::uint8_t empty_count;
    std::uint8_t passage_count;
    std::uint8_t empty[7];
    std::uint8_t passage[5];
};

// The castling of a game, fixed when its position is read: a path per right, in the
// order of the right's bits (white king side, white queen side, black king side,
// black queen side), and the rights a move keeps by the squares it leaves and
// reaches: a king leaving its start square loses both of its rights, a rook leaving
// or taken on its start square loses its own. A path is read only while its right
// is held, so the paths of rights the position never had are never read.
struct castling_layout {
    castling_path paths[4];
    std::uint8_t kept_from[128];
    std::uint8_t kept_to[128];
};

// The index of a right's path: colour and side (CASTLE_KINGSIDE or CASTLE_QUEENSIDE
// of moves/position_moves.h, 1 and -1).
constexpr int castling_index(int colour, int castle) { return 2 * colour + (castle > 0 ? 0 : 1); }

// The layout of standard chess: kings on e1 and e8, rooks in the corners.
const castling_layout& standard_castling();

// The layout of kings and rooks on the squares given: the rook's by right (-1 for a
// right the position does not hold), the king's by colour. A rook not on its king's
// rank, or on the king's square, gives its right no path.
castling_layout castling_layout_of(const int (&rook_squares)[4], const int (&king_squares)[2]);

// What every board slot points to: a live piece-list entry, or the slot's shared
// record in newBoard (type EMPTY on the board, OFFBOARD off it).
struct piece_rec {
    std::int32_t type;
    std::int32_t location;
};

constexpr int MAX_PIECES = 16;  // per colour
constexpr int BOARD_SLOTS = 128;

// The shared record of every empty and off-board slot, newBoard[s] for slot s: type
// EMPTY on the board, OFFBOARD off it. Static data, never written once set up, and
// shared by every position.
extern piece_rec newBoard[BOARD_SLOTS];

// The record a board slot points to when no piece stands there.
inline piece_rec* empty_record(int square) { return &newBoard[square]; }

// Ordered so that no field needs padding before it: 48 bytes a record.
struct hist_rec {
    std::int32_t from;
    std::int32_t to;
    std::int32_t captured;      // signed code of the piece taken, 0 for none
    std::int32_t promote;
    std::int32_t ep_location;   // the en-passant square before the move
    std::int32_t ep_capture;
    std::int32_t moved;         // signed code of the piece that moved, as it was before the move
    std::uint32_t hash;         // the hash before the move
    std::uint64_t key;          // the 64-bit key before the move
    std::int16_t castle;
    std::uint8_t board_status;  // the rights before the move
};

// A capture or a pawn move: no position before it can come again after it, and the
// half-move clock starts again.
inline bool irreversible(const hist_rec& record) {
    return record.captured != 0 || record.moved == PAWN || record.moved == -PAWN;
}

// The plies of history a position keeps: entries 0 .. hply - 1 undo the moves made
// since the position was read.
constexpr int MOVE_HISTORY_SIZE = 600;

// Whether the side to move is in check, remembered per history depth by make_move,
// so that the many moves tried from one node pay for one full attack scan between
// them. An entry describes the position at its depth while its hash and side match
// and nothing replaced the position since (forget_check_state); entering a child
// always starts from an unknown state.
struct check_state {
    std::uint32_t hash;
    std::int16_t side;
    bool known;
    bool in_check;
};

// Invariants, whenever no make or take-back is in progress:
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
//     slot; taking the capture back appends it at the end again;
//  7. hash and key are the keys of the position as it stands (set_hash); the key
//     only while no move made without it (keep_key::no) is still on the board.
//  8. for each right held in board_status, its castling path's king_from holds the
//     colour's king and rook_from one of its rooks.
// check_position_invariants asserts 1 to 5 and 8 in debug builds. A copy points into
// its own lists.
struct position {
    piece_rec pieces[2][MAX_PIECES];
    std::int32_t piece_count[2];
    piece_rec* board[BOARD_SLOTS];
    std::int32_t kings[2];
    std::int16_t side;           // colour to move; the other is always 1 - side
    std::int32_t ep_location;    // square passed over by the last double push, or 0
    std::uint8_t board_status;   // castling rights, the bits above
    // Where castling takes kings and rooks (invariant 8).
    castling_layout castling;
    // The half-move clock of the position the move history starts from (hply 0); the
    // position as it stands has current_half_move_clock (moves/moves.h).
    std::int32_t half_move_clock;
    std::int32_t full_move_number;
    std::int32_t ply;            // depth below the search root
    std::int32_t hply;           // moves made since the position was read
    // The 32-bit hash leaves out castling rights; the 64-bit key has them, and the
    // en-passant square, for tables that must tell such positions apart.
    std::uint32_t hash;
    std::uint64_t key;
    hist_rec history[MOVE_HISTORY_SIZE];
    check_state check_states[MOVE_HISTORY_SIZE + 1];

    // An empty board, White to move, nothing in the lists.
    position();
    position(const position& other) { *this = other; }
    position& operator=(const position& other);
};

// Debug builds: abort if the board and the lists disagree, or the rights and the
// castling paths (invariants 1 to 5 and 8).
void check_position_invariants(const position& pos);
