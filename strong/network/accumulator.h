// The accumulator: for each side's view of the board, the first layer's bias plus
// the weight columns of every piece on the board, in 16 bits. A move changes a few
// pieces (two to four: a capture, a promotion, castling), so a child's accumulator
// is its parent's with those columns added and taken away.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "strong/network/network.h"
#include "strong/network/vector_path.h"

namespace strong {

struct accumulator {
    // By perspective: values[WHITE] as White sees the board, values[BLACK] as Black.
    alignas(64) std::int16_t values[2][NETWORK_HIDDEN];
};

// One piece that appears on or leaves the board.
struct piece_change {
    std::uint8_t colour;  // WHITE or BLACK
    std::uint8_t kind;    // 0 pawn .. 5 king
    std::uint8_t square;  // 0 a1 .. 63 h8
};

// What a move does to the pieces: at most two leave (the mover from its square, a
// piece taken, the rook castling from its corner) and two arrive (the mover, or
// the piece it promotes to, and the castled rook).
struct move_changes {
    piece_change removed[2];
    piece_change added[2];
    std::uint8_t removed_count = 0;
    std::uint8_t added_count = 0;
};

// The changes of the move make_move made last (the position just after it).
move_changes changes_of_last_move(const position& pos);

// The accumulator of the position, from its pieces.
void refresh_accumulator(const position& pos, const network& net, accumulator& out);

// `child` is `parent` with the changes made, on the path given.
void update_accumulator(const accumulator& parent, const move_changes& changes, const network& net,
                        accumulator& child, vector_path path = best_vector_path);

}  // namespace strong
