/*
 * Fills the key tables and computes a position's hash and key from scratch. init_hash must run
 * before set_hash, because until then the tables are all zero and any position would get 0 for
 * both. The 32-bit lookup tables are copies of hash_piece and hash_ep, while the 64-bit ones are
 * drawn directly. set_hash XORs one entry per feature, so the order of the squares does not
 * matter.
 */
#include <cstdlib>

#include "position/keys.h"

std::uint32_t hash_piece[2][7][64];
std::uint32_t hash_side;
std::uint32_t hash_ep[64];
std::uint32_t piece_square_keys[15][BOARD_SLOTS];
std::uint32_t ep_square_keys[BOARD_SLOTS];
std::uint64_t piece_square_keys64[15][BOARD_SLOTS];
std::uint64_t ep_square_keys64[BOARD_SLOTS];
std::uint64_t castling_keys64[16];
std::uint64_t side_key64;

// Each key XORs 32 consecutive draws, the i-th shifted left by i bits.
std::uint32_t hash_rand() {
    std::uint32_t key = 0;
    // RAND_MAX may be as small as 32767, so a single draw need not reach the high bits; the
    // shifted ones do.
    for (int i = 0; i < 32; ++i) key ^= static_cast<std::uint32_t>(std::rand()) << i;
    return key;
}

void init_hash() {
    std::srand(0);
    for (auto& colour : hash_piece)
        for (auto& kind : colour)
            for (auto& key : kind) key = hash_rand();
    hash_side = hash_rand();
    for (auto& key : hash_ep) key = hash_rand();

    // One state runs through all the 64-bit draws, so reordering them changes the keys.
    std::uint64_t state = 0;
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        for (int kind = 0; kind < 7; ++kind) {
            // Row 7 belongs to EMPTY and stays zero. A white pawn (kind 0, code 1) gets row 8 and
            // a black one row 6; the queens (kind 6) get rows 14 and 0.
            piece_square_keys[7 + kind + 1][square] = hash_piece[WHITE][kind][sq64(square)];
            piece_square_keys[7 - kind - 1][square] = hash_piece[BLACK][kind][sq64(square)];
            piece_square_keys64[7 + kind + 1][square] = next_splitmix64(state);
            piece_square_keys64[7 - kind - 1][square] = next_splitmix64(state);
        }
        ep_square_keys[square] = hash_ep[sq64(square)];
        ep_square_keys64[square] = next_splitmix64(state);
    }
    // No rights at all adds nothing, so that a position without them keys alike
    // however it was reached.
    castling_keys64[0] = 0;
    for (int rights = 1; rights < 16; ++rights) castling_keys64[rights] = next_splitmix64(state);
    side_key64 = next_splitmix64(state);
}

void set_hash(position& pos) {
    std::uint32_t full = 0;
    std::uint64_t key = castling_keys64[pos.board_status & 15];
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        const int code = pos.board[square]->type;
        if (code != EMPTY && code != OFFBOARD) {
            full ^= piece_key(code, square);
            key ^= piece_key64(code, square);
        }
    }
    if (pos.side == BLACK) {
        full ^= hash_side;
        key ^= side_key64;
    }
    if (pos.ep_location != 0) {
        full ^= ep_key(pos.ep_location);
        key ^= ep_key64(pos.ep_location);
    }
    pos.hash = full;
    pos.key = key;
}
