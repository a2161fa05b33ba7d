// Moves in the game: the per-ply move stack of the classic search and the
// machinery's functions applied to the game's position.
#pragma once

#include <cstdint>

#include "moves/position_moves.h"
#include "position/data.h"

// The plies the move stack, the principal-variation table and its lengths provide
// for; no search enters a ply above MAX_PLY - 1, and moves are generated only at
// plies 0 .. MAX_PLY - 2.
constexpr int MAX_PLY = 32;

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

// All pseudo-legal moves of the game's side to move, appended to this ply's segment.
// Precondition: ply <= MAX_PLY - 2.
inline void generate_moves() {
    first_move[ply + 1] = static_cast<std::int32_t>(generate_moves(game, move_list + first_move[ply]) - move_list);
}
// The same restricted to captures, en-passant captures and promotions.
inline void generate_captures() {
    first_move[ply + 1] = static_cast<std::int32_t>(generate_captures(game, move_list + first_move[ply]) - move_list);
}

// 1 when a piece of the colour in `side` attacks the on-board square, else 0.
// Whether a colour is in check is in_check's question.
inline std::int16_t attacked(std::int32_t square) { return attacked(game, side, square); }
inline bool in_check(int colour) { return in_check(game, colour); }
inline bool side_to_move_in_check() { return side_to_move_in_check(game); }

template <keep_key Key = keep_key::yes>
inline std::int16_t make_move(const move_rec& move) { return make_move<Key>(game, move); }
inline std::uint32_t hash_after(const move_rec& move) { return hash_after(game, move); }
template <keep_key Key = keep_key::yes>
inline std::int16_t take_back() { return take_back<Key>(game); }
inline void forget_history() { forget_history(game); }
inline std::int32_t current_half_move_clock() { return current_half_move_clock(game); }
inline void forget_check_state() { forget_check_state(game); }
