/*
 * Generates pseudo-legal moves; make_move refuses those exposing the king.
 */
#include "moves/generator.h"

move_rec* generate_moves(const position& pos, move_rec* out) {
    // True adds quiet moves and castling.
    if (pos.side == WHITE) generation::generate_all_pieces<WHITE, true>(pos, out);
    else generation::generate_all_pieces<BLACK, true>(pos, out);
    return out;
}
