#include "moves/generator.h"

void generate_moves() {
    if (side == WHITE) generation::generate_all_pieces<WHITE, true>();
    else generation::generate_all_pieces<BLACK, true>();
}
