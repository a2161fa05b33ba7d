// The move machinery over any position: the move record, the two generators, attack
// detection, making and taking back moves. Each function works on the position it
// is given; the game's own forms are in moves/moves.h.
#pragma once

#include <cstdint>

#include "eval/eval.h"
#include "position/keys.h"
#include "position/position.h"

// One move. Its identity is the first six fields; score only orders it.
struct move_rec {
    std::int32_t from;
    std::int32_t to;
    std::int32_t promote;      // signed code the pawn becomes, 0 for no promotion
    std::int32_t creating_ep;  // double push: the square jumped over, else 0
    std::int32_t ep_capture;   // en passant: the square of the pawn taken, else 0
    std::int16_t castle;       // castling: CASTLE_KINGSIDE or CASTLE_QUEENSIDE, else 0
    std::int32_t score;        // ordering score, never negative when generated
};

inline bool same_move(const move_rec& a, const move_rec& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote && a.creating_ep == b.creating_ep &&
           a.ep_capture == b.ep_capture && a.castle == b.castle;
}

// A castling move goes from the king's square to the king's destination (the same
// square when a Chess960 king castles in place); the rook's squares are the
// position's castling path for the mover and the side.
constexpr std::int16_t CASTLE_KINGSIDE = 1;
constexpr std::int16_t CASTLE_QUEENSIDE = -1;

inline const castling_path& castling_path_of(const position& pos, int colour, int castle) {
    return pos.castling.paths[castling_index(colour, castle)];
}

// The most records one generation can append. A colour has at most 16 pieces, one
// of them the king (8 steps and 2 castlings); none of the other 15 produces more
// than a queen's 27 moves (rook 14, bishop 13, knight 8, a pawn about to promote 12
// records). A setboard position may hold fifteen queens, so no smaller figure is
// safe.
constexpr int MAX_MOVES_PER_PLY = 15 * 27 + 8 + 2;

// ---- Appending moves with their ordering scores ---------------------------------

// Each appends at `out` and advances it; the scores are the material ordering
// scores every generation gives.
inline void add_move(move_rec*& out, int from, int to) { *out++ = {from, to, 0, 0, 0, 0, 0}; }

inline void add_move_capture(const position& pos, move_rec*& out, int from, int to) {
    *out++ = {from, to, 0, 0, 0, 0, evaluatePiece(pos.board[to]->type)};
}

inline void add_move_ep_capture(const position& pos, move_rec*& out, int from, int to, int captured_square) {
    *out++ = {from, to, 0, 0, captured_square, 0, evaluatePiece(pos.board[captured_square]->type)};
}

inline void add_move_creating_ep(const position& pos, move_rec*& out, int from, int to, int skipped_square) {
    *out++ = {from, to, 0, skipped_square, 0, 0, evaluatePiece(pos.board[to]->type)};
}

inline void add_move_castle(move_rec*& out, int from, int to, std::int16_t castle) {
    *out++ = {from, to, 0, 0, 0, castle, 25};
}

// The promotion choices, in the order their records are appended.
constexpr int promotion_kinds[4] = {QUEEN, ROOK, BISHOP, KNIGHT};

// Four records, queen, rook, bishop, knight, with the mover's sign.
inline void add_move_promote(const position& pos, move_rec*& out, int from, int to) {
    const int sign = pos.side == WHITE ? 1 : -1;
    for (const int kind : promotion_kinds) *out++ = {from, to, sign * kind, 0, 0, 0, evaluatePiece(kind) - 100};
}

inline void add_move_capture_promote(const position& pos, move_rec*& out, int from, int to) {
    const int sign = pos.side == WHITE ? 1 : -1;
    const int victim = evaluatePiece(pos.board[to]->type);
    for (const int kind : promotion_kinds)
        *out++ = {from, to, sign * kind, 0, 0, 0, evaluatePiece(kind) + victim - 100};
}

// ---- Generation ---------------------------------------------------------------

// All pseudo-legal moves of the side to move, written from `out` on (at most
// MAX_MOVES_PER_PLY records) in the fixed order: piece-list order, each piece's
// steps in order, for pawns push, double push, the +15/-15 capture, the +17/-17
// capture, en passant. Returns the end of what it wrote.
move_rec* generate_moves(const position& pos, move_rec* out);

// The same walk restricted to captures, en-passant captures and promotions.
move_rec* generate_captures(const position& pos, move_rec* out);

// ---- Attack detection -----------------------------------------------------------

// 1 when a piece of colour `attacker` attacks the on-board square, else 0.
std::int16_t attacked(const position& pos, int attacker, std::int32_t square);

// Whether colour's king is attacked.
inline bool in_check(const position& pos, int colour) { return attacked(pos, 1 - colour, pos.kings[colour]) != 0; }

// Whether the side to move is in check, as make_move remembers it for the position at
// each history depth: asked again of the same position, it costs no attack scan.
bool side_to_move_in_check(position& pos);

// ---- Making and taking back moves ---------------------------------------------------

// Whether a move made and taken back keeps the 64-bit key. The Strong style's
// tables need it; the Classic search and perft, which use only the 32-bit hash,
// make their moves without it (keep_key::no) and pay nothing for it. Such a move
// leaves the key as it was, the key of the position the keyless moves began from,
// but still records it in the history: either form of take_back undoes it, and
// once every keyless move is taken back the key is right again.
enum class keep_key : bool { no, yes };

// Plays the move; 1 when it was legal and is made, 0 when it would leave the
// mover's king attacked (or castles out of or across check), with the position
// exactly as before but for the order of a refused capture's victim's list (see
// reorder_as_refused_capture). Precondition: hply < MOVE_HISTORY_SIZE.
template <keep_key Key = keep_key::yes>
std::int16_t make_move(position& pos, const move_rec& move);

// Leaves the piece lists as make_move leaves them when it refuses the capture `move`
// (the captured entry and its list's last live entry trade places, as taking a
// capture back appends its victim), without making it: a search that knows a
// capture to be illegal without making it keeps the order the generators walk.
void reorder_as_refused_capture(position& pos, const move_rec& move);

// The hash of the position the move leads to, without making it.
std::uint32_t hash_after(const position& pos, const move_rec& move);

// Undoes the last move made. Precondition: hply > 0, and for keep_key::no a move
// made without the key (the keyed form undoes a move made either way).
template <keep_key Key = keep_key::yes>
std::int16_t take_back(position& pos);

// The position as it stands becomes the start of the history: hply is 0, the
// half-move clock is the position's own, and the moves made so far can no longer be
// taken back. A game of any length can go on this way with the whole history left
// to the search.
void forget_history(position& pos);

// The half-move clock of the position as it stands: the plies since the last capture
// or pawn move in the history, or, where the history holds none, half_move_clock (the
// clock of the position the history starts from) and every ply since (saturating).
std::int32_t current_half_move_clock(const position& pos);

// make_move remembers whether the side to move is in check at each history depth;
// whatever replaces the position other than by make_move and take_back (reading a
// position, restoring a snapshot) calls this.
void forget_check_state(position& pos);
