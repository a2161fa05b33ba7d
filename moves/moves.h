// Moves: the move record and the per-ply move stack, the two generators, attack
// detection, making and taking back moves.
#pragma once

#include <cstdint>

#include "eval/eval.h"
#include "position/data.h"

// One move. Its identity is the first six fields; score only orders it.
struct move_rec {
    std::int32_t from;
    std::int32_t to;
    std::int32_t promote;      // signed code the pawn becomes, 0 for no promotion
    std::int32_t creating_ep;  // double push: the square jumped over, else 0
    std::int32_t ep_capture;   // en passant: the square of the pawn taken, else 0
    std::int16_t castle;       // the king's step along its rank, or 0
    std::int32_t score;        // ordering score, never negative when generated
};

inline bool same_move(const move_rec& a, const move_rec& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote && a.creating_ep == b.creating_ep &&
           a.ep_capture == b.ep_capture && a.castle == b.castle;
}

constexpr std::int16_t CASTLE_KINGSIDE = 1;
constexpr std::int16_t CASTLE_QUEENSIDE = -1;

// The plies the move stack, the principal-variation table and its lengths provide
// for; no search enters a ply above MAX_PLY - 1, and moves are generated only at
// plies 0 .. MAX_PLY - 2.
constexpr int MAX_PLY = 32;

// The most records one generation can append. A colour has at most 16 pieces, one
// of them the king (8 steps and 2 castlings); none of the other 15 produces more
// than a queen's 27 moves (rook 14, bishop 13, knight 8, a pawn about to promote 12
// records). A setboard position may hold fifteen queens, so no smaller figure is
// safe.
constexpr int MAX_MOVES_PER_PLY = 15 * 27 + 8 + 2;

// The move stack, shared by all plies. Generation happens at plies 0 .. MAX_PLY - 2,
// each segment at most MAX_MOVES_PER_PLY records, so this size can never be
// overrun whatever position was accepted and however deep it is searched.
constexpr int MOVE_LIST_SIZE = (MAX_PLY - 1) * MAX_MOVES_PER_PLY;

// The moves generated at ply p are move_list[first_move[p]] up to but excluding
// move_list[first_move[p + 1]]. first_move[0] is 0 (set when a position is read).
// While a search runs at ply `ply`: first_move[0] <= ... <= first_move[ply + 1];
// everything from first_move[ply + 1] on is stale.
extern move_rec move_list[MOVE_LIST_SIZE];
extern std::int32_t first_move[MAX_PLY];

// ---- Appending moves with their ordering scores ---------------------------------

namespace move_append {
inline move_rec& next_record() {
    const std::int32_t n = first_move[ply + 1]++;
    return move_list[n];
}
}  // namespace move_append

inline void add_move(int from, int to) {
    move_append::next_record() = {from, to, 0, 0, 0, 0, 0};
}

inline void add_move_capture(int from, int to) {
    move_append::next_record() = {from, to, 0, 0, 0, 0, evaluatePiece(board[to]->type)};
}

inline void add_move_ep_capture(int from, int to, int captured_square) {
    move_append::next_record() = {from, to, 0, 0, captured_square, 0, evaluatePiece(board[captured_square]->type)};
}

inline void add_move_creating_ep(int from, int to, int skipped_square) {
    move_append::next_record() = {from, to, 0, skipped_square, 0, 0, evaluatePiece(board[to]->type)};
}

inline void add_move_castle(int from, int to, std::int16_t castle) {
    move_append::next_record() = {from, to, 0, 0, 0, castle, 25};
}

// The promotion choices, in the order their records are appended.
constexpr int promotion_kinds[4] = {QUEEN, ROOK, BISHOP, KNIGHT};

// Four records, queen, rook, bishop, knight, with the mover's sign.
inline void add_move_promote(int from, int to) {
    const int sign = side == WHITE ? 1 : -1;
    for (const int kind : promotion_kinds)
        move_append::next_record() = {from, to, sign * kind, 0, 0, 0, evaluatePiece(kind) - 100};
}

inline void add_move_capture_promote(int from, int to) {
    const int sign = side == WHITE ? 1 : -1;
    const int victim = evaluatePiece(board[to]->type);
    for (const int kind : promotion_kinds)
        move_append::next_record() = {from, to, sign * kind, 0, 0, 0, evaluatePiece(kind) + victim - 100};
}

// ---- Generation ---------------------------------------------------------------

// All pseudo-legal moves of the side to move, appended to this ply's segment in the
// fixed order: piece-list order, each piece's steps in order, for pawns push,
// double push, the +15/-15 capture, the +17/-17 capture, en passant. Precondition:
// ply <= MAX_PLY - 2.
void generate_moves();

// The same walk restricted to captures, en-passant captures and promotions.
void generate_captures();

// ---- Attack detection -----------------------------------------------------------

// 1 when a piece of the colour in `side` attacks the on-board square, else 0.
// Whether a colour is in check is in_check's question.
std::int16_t attacked(std::int32_t square);

// Whether colour's king is attacked: asks attacked() with side flipped to the other
// colour, and sets side back.
bool in_check(int colour);

// Whether the side to move is in check, as make_move remembers it for the position at
// each history depth: asked again of the same position, it costs no attack scan.
bool side_to_move_in_check();

// ---- Making and taking back moves ---------------------------------------------------

struct hist_rec {
    std::int32_t from;
    std::int32_t to;
    std::int32_t captured;      // signed code of the piece taken, 0 for none
    std::int32_t promote;
    std::uint8_t board_status;  // the rights before the move
    std::int32_t ep_location;   // the en-passant square before the move
    std::int32_t ep_capture;
    std::int16_t castle;
    std::uint32_t hash;         // the hash before the move
    std::int32_t moved;         // signed code of the piece that moved, as it was before the move
};

// A capture or a pawn move: no position before it can come again after it, and the
// half-move clock starts again.
inline bool irreversible(const hist_rec& record) {
    return record.captured != 0 || record.moved == PAWN || record.moved == -PAWN;
}

constexpr int MOVE_HISTORY_SIZE = 600;

// Entries 0 .. hply - 1 undo the moves made since the position was read.
extern hist_rec move_hist_list[MOVE_HISTORY_SIZE];

// Plays the move; 1 when it was legal and is made, 0 when it would leave the
// mover's king attacked (or castles out of or across check), with the position
// exactly as before. Precondition: hply < MOVE_HISTORY_SIZE.
std::int16_t make_move(move_rec move);

// The hash of the position the move leads to, without making it.
std::uint32_t hash_after(const move_rec& move);

// Undoes the last move made. Precondition: hply > 0.
std::int16_t take_back();

// The position as it stands becomes the start of the history: hply is 0, the
// half-move clock is the position's own, and the moves made so far can no longer be
// taken back. A game of any length can go on this way with the whole history left
// to the search.
void forget_history();

// The half-move clock of the position as it stands: the plies since the last capture
// or pawn move in the history, or, where the history holds none, half_move_clock (the
// clock of the position the history starts from) and every ply since (saturating).
std::int32_t current_half_move_clock();

// make_move remembers whether the side to move is in check at each history depth;
// whatever replaces the position other than by make_move and take_back (reading a
// position, restoring a snapshot) calls this.
void forget_check_state();
