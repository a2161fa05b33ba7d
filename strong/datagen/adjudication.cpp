// A game ended by the searches' scores: won once they give one side WIN_SCORE or more
// for WIN_PLIES plies in a row, drawn past DRAW_AFTER_PLY once they stay within
// DRAW_SCORE of even for DRAW_PLIES plies in a row.
#include "strong/datagen/datagen.h"

namespace datagen {

int adjudication::after(int white_score, int game_ply) {
    white_ahead = white_score >= WIN_SCORE ? white_ahead + 1 : 0;
    black_ahead = white_score <= -WIN_SCORE ? black_ahead + 1 : 0;
    level = white_score >= -DRAW_SCORE && white_score <= DRAW_SCORE ? level + 1 : 0;
    if (white_ahead >= WIN_PLIES) return WHITE_WON;
    if (black_ahead >= WIN_PLIES) return BLACK_WON;
    if (game_ply > DRAW_AFTER_PLY && level >= DRAW_PLIES) return DRAWN;
    return -1;
}

}  // namespace datagen
