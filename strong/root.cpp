// One iteration of the Strong style's deepening: searched first in a narrow window
// around the last depth's score, widened on the side it fails until the score falls
// inside it.
#include "strong/strong.h"

namespace strong {

namespace {

constexpr int ASPIRATION_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 30;

}  // namespace

int root_search(int depth, int previous_score) {
    if (depth == 1) clear_move_order();
    start_line_clock();
    if (depth < ASPIRATION_DEPTH || previous_score > MATE_THRESHOLD || previous_score < -MATE_THRESHOLD)
        return search(depth, -ROOT_BOUND, ROOT_BOUND, false);

    int below = ASPIRATION_WINDOW;
    int above = ASPIRATION_WINDOW;
    for (;;) {
        const int alpha = previous_score - below > -ROOT_BOUND ? previous_score - below : -ROOT_BOUND;
        const int beta = previous_score + above < ROOT_BOUND ? previous_score + above : ROOT_BOUND;
        const int score = search(depth, alpha, beta, false);
        if (score <= alpha && alpha > -ROOT_BOUND) below *= 4;
        else if (score >= beta && beta < ROOT_BOUND) above *= 4;
        else return score;
    }
}

}  // namespace strong
