// Zobrist-style keys of a position: the 32-bit hash (one key per colour, kind and
// square, one for Black to move and one per en-passant square; castling rights,
// the clocks and the plies are not hashed) and the 64-bit key, which has the same
// parts drawn apart plus one per set of castling rights.
#pragma once

#include <cstdint>

#include "position/position.h"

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

// The 64-bit keys, laid out as the 32-bit ones, and one per value of board_status.
extern std::uint64_t piece_square_keys64[15][BOARD_SLOTS];
extern std::uint64_t ep_square_keys64[BOARD_SLOTS];
extern std::uint64_t castling_keys64[16];
extern std::uint64_t side_key64;

inline std::uint64_t piece_key64(int code, int square) { return piece_square_keys64[code + 7][square]; }
inline std::uint64_t ep_key64(int square) { return ep_square_keys64[square]; }

// SplitMix64: advances `state` by a constant and returns it scrambled; the same
// sequence for the same seed on every machine. The 64-bit keys are drawn from it.
inline std::uint64_t next_splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Draws every key, the same in every run: the 32-bit ones from the C library's
// generator seeded with 0, the 64-bit ones from a generator of their own, so that
// neither changes the other's.
void init_hash();
std::uint32_t hash_rand();
// Sets the position's hash and key from its board, side, rights and en-passant square.
void set_hash(position& pos);
