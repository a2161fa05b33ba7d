#include "moves/generator.h"

// Captures, en-passant captures and every promotion, quiet ones included; no
// castling and no other pawn push.
void generate_captures() {
    if (side == WHITE) generation::generate_all_pieces<WHITE, false>();
    else generation::generate_all_pieces<BLACK, false>();
}
