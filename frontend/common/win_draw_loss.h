// The chances of a score: the win, draw and loss a search's score and the material
// on the board foretell, as fitted to the results of the Strong style's own games
// (trainer/wdl_fit.py). The interfaces show them beside the score (UCI_ShowWDL), for
// either style: the Classic style's scores are centipawns too, of material alone.
#pragma once

#include "position/position.h"

// Per mille, from the side to move's view; the three always sum to 1000.
struct wdl_chances {
    int win;
    int draw;
    int loss;
};

// Both sides' material as the model measures it: pawns 1, knights and bishops 3,
// rooks 5, queens 9 (78 at the start; more after promotions).
int wdl_material(const position& pos);

// The chances of `score` (centipawns from the side to move's view; a mate score
// beyond MATE_THRESHOLD is a certain win or loss) with `material` on the board
// (clamped to 0..78). A score and its negation give the win and the loss swapped.
wdl_chances wdl_permille(int score, int material);
