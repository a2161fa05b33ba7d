#include "moves/generator.h"

// Captures, en-passant captures and every promotion, quiet ones included; no
// castling and no other pawn push.
move_rec* generate_captures(const position& pos, move_rec* out) {
    if (pos.side == WHITE) generation::generate_all_pieces<WHITE, false>(pos, out);
    else generation::generate_all_pieces<BLACK, false>(pos, out);
    return out;
}
