// Zobrist-style keys: one per colour, kind and square, one for Black to move and
// one per en-passant square. Castling rights, the clocks and the plies are not
// hashed, so two positions that differ only in rights share a hash.
#include <cstdlib>

#include "position/data.h"

std::uint32_t hash_piece[2][7][64];
std::uint32_t hash_side;
std::uint32_t hash_ep[64];
std::uint32_t piece_square_keys[15][BOARD_SLOTS];
std::uint32_t ep_square_keys[BOARD_SLOTS];

// Each key XORs 32 consecutive draws, the i-th shifted left by i bits.
std::uint32_t hash_rand() {
    std::uint32_t key = 0;
    for (int i = 0; i < 32; ++i) key ^= static_cast<std::uint32_t>(std::rand()) << i;
    return key;
}

// Seeded with 0, so the keys are the same in every run.
void init_hash() {
    std::srand(0);
    for (auto& colour : hash_piece)
        for (auto& kind : colour)
            for (auto& key : kind) key = hash_rand();
    hash_side = hash_rand();
    for (auto& key : hash_ep) key = hash_rand();

    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        for (int kind = 0; kind < 7; ++kind) {
            piece_square_keys[7 + kind + 1][square] = hash_piece[WHITE][kind][sq64(square)];
            piece_square_keys[7 - kind - 1][square] = hash_piece[BLACK][kind][sq64(square)];
        }
        ep_square_keys[square] = hash_ep[sq64(square)];
    }
}

void set_hash() {
    std::uint32_t full = 0;
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        const int code = board[square]->type;
        if (code != EMPTY && code != OFFBOARD) full ^= piece_key(code, square);
    }
    if (side == BLACK) full ^= hash_side;
    if (ep_location != 0) full ^= ep_key(ep_location);
    hash = full;
}
