// The output neuron: each accumulator value clipped to 0 .. QA and squared (as c * w
// * c, c * w in 16 bits), weighted, the side to move's first; summed in 32-bit lanes
// of at most 64 products and those in 64 bits with the bias; scaled to centipawns,
// the division truncating toward zero. Both paths give this same integer.
#pragma once

#include "strong/network/accumulator.h"

namespace strong {

// The network's score of the accumulator's position in centipawns, from the view of
// `side_to_move`.
int network_output(const accumulator& acc, int side_to_move, const network& net,
                   vector_path path = best_vector_path);

}  // namespace strong
