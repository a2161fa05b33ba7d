// One iteration of the Strong style's deepening: searched first in a narrow window
// around the last depth's score, widened on the side it fails until the score falls
// inside it.
#include "strong/search_thread.h"

namespace strong {

namespace {

constexpr int ASPIRATION_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 30;

}  // namespace

int search_thread::root_search(int depth, int previous_score) {
    if (depth == 1) clear_move_order();
    start_line_clock();
    if (depth < ASPIRATION_DEPTH || previous_score > MATE_THRESHOLD || previous_score < -MATE_THRESHOLD)
        return search(depth, -ROOT_BOUND, ROOT_BOUND, false);

    int below = ASPIRATION_WINDOW;
    int above = ASPIRATION_WINDOW;
    for (bool again = false;; again = true) {
        const int alpha = previous_score - below > -ROOT_BOUND ? previous_score - below : -ROOT_BOUND;
        const int beta = previous_score + above < ROOT_BOUND ? previous_score + above : ROOT_BOUND;
        // A search again, in a wider window, starts with no line of its own: cut off
        // before a move raises its alpha, it leaves the line of the move that beat the
        // window before (the move it would play).
        const pv_line kept = line_from_row(root_score);
        int score = 0;
        try {
            score = search(depth, alpha, beta, false);
        } catch (const search_timeout&) {
            if (again && pv_length[0] == 0) row_from_line(kept);
            throw;
        }
        if (score <= alpha && alpha > -ROOT_BOUND) below *= 4;
        else if (score >= beta && beta < ROOT_BOUND) above *= 4;
        else return score;
    }
}

}  // namespace strong
