// The Strong style's score from the network: the network's output, with the rules'
// knowledge it need not learn laid over it. Material that cannot mate scores 0; a
// side with no pawn and at most a minor piece cannot win, so a score in its favour is
// 0; against a bare king the mating side is told to drive it to the edge (as the
// fitted evaluation tells it); and the score shrinks toward 0 as the fifty-move
// counter runs, to half at 100.
#pragma once

#include "strong/network/accumulator_stack.h"
#include "strong/strong.h"

namespace strong {

// The score, from the view of the side to move, of the position at pos.ply of the
// stack's line; the network's own output is taken from the cache when this
// generation has scored the position.
int network_evaluate(const position& pos, accumulator_stack& stack, score_cache& scores);

// The same for a lone position, its accumulator computed from its pieces.
int network_evaluate(const position& pos);

// The network's own output for the position, from its pieces: side to move's view.
int network_output_of(const position& pos);

}  // namespace strong
