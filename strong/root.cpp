// One iteration of the Strong style's deepening: searched first in a narrow window
// around the last depth's score, widened on the side it fails until the score falls
// inside it; a side widened three times, or past the scores of a game still to be
// decided, is opened to the root's bound.
#include "strong/search_thread.h"

namespace strong {

namespace {

constexpr int ASPIRATION_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 30;
// Each fail widens its side four times over, up to this width. Past it, or past a
// score this far from even, the score that beat the window is a mate or a won game
// rather than a few pawns more: that side is searched to the root's bound, so that a
// mate shows as one and a search cut off never plays a move on a bound of tens of
// thousands of centipawns.
constexpr int WIDEST_WINDOW = 480;
constexpr int WIDEST_SCORE = 2000;

// The window's bound on one side (-1 below, +1 above) of the last depth's score.
int window_bound(int previous_score, int width, int side) {
    const int bound = previous_score + side * width;
    return width > WIDEST_WINDOW || side * bound > WIDEST_SCORE ? side * ROOT_BOUND : bound;
}

}  // namespace

int search_thread::root_search(int depth, int previous_score) {
    start_line_clock();
    if (depth < ASPIRATION_DEPTH || previous_score > MATE_THRESHOLD || previous_score < -MATE_THRESHOLD)
        return search(depth, -ROOT_BOUND, ROOT_BOUND, false);

    int below = ASPIRATION_WINDOW;
    int above = ASPIRATION_WINDOW;
    for (bool again = false;; again = true) {
        const int alpha = window_bound(previous_score, below, -1);
        const int beta = window_bound(previous_score, above, 1);
        // A search again, in a wider window, starts with no line of its own: cut off
        // before a move raises its alpha, it leaves the line of the move that beat the
        // window before (the move it would play).
        const search_line kept = line_from_row(root_score);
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
