// The Strong style's evaluation values, in centipawns, {middlegame, endgame}. They
// began as a player's reckoning and were then fitted to the results of the engine's
// own games (see README, "Playing styles").
#include "strong/strong.h"

namespace strong {

evaluation_weights weights = {
    // material: pawn, knight, bishop, rook, queen, king
    {{100, 120}, {320, 310}, {330, 320}, {470, 540}, {960, 1000}, {0, 0}},
    // rank, from the owner's first rank to its eighth
    {
        {{0, 0}, {0, -5}, {0, -5}, {5, 5}, {15, 20}, {30, 50}, {60, 110}, {0, 0}},          // pawn
        {{-20, -20}, {-5, -10}, {5, 0}, {10, 10}, {15, 10}, {20, 5}, {10, -5}, {-20, -20}},  // knight
        {{-5, -10}, {5, -5}, {5, 0}, {5, 5}, {5, 5}, {5, 0}, {0, -5}, {-10, -10}},           // bishop
        {{0, -5}, {-5, -5}, {-5, -5}, {-5, 0}, {0, 0}, {5, 5}, {20, 10}, {10, 5}},          // rook
        {{-5, -20}, {0, -10}, {0, 0}, {0, 5}, {0, 10}, {5, 10}, {5, 5}, {0, -5}},           // queen
        {{10, -40}, {-5, -15}, {-20, 0}, {-30, 10}, {-40, 20}, {-40, 20}, {-40, 10}, {-40, -10}},  // king
    },
    // file: a/h, b/g, c/f, d/e
    {
        {{-5, 5}, {0, 0}, {5, 0}, {10, -5}},    // pawn
        {{-25, -20}, {-5, -5}, {5, 5}, {10, 10}},  // knight
        {{-10, -10}, {0, -5}, {0, 5}, {5, 5}},     // bishop
        {{-5, 0}, {0, 0}, {5, 0}, {10, 0}},        // rook
        {{-5, -10}, {0, -5}, {0, 5}, {0, 10}},     // queen
        {{10, -30}, {20, -10}, {-10, 5}, {-25, 15}},  // king
    },
    // mobility per square: pawn, knight, bishop, rook, queen, king
    {{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}},
    // bishop pair
    {30, 50},
    // rook on an open file, on a half-open file
    {25, 10},
    {10, 5},
    // passed pawn by rank
    {{0, 0}, {0, 10}, {0, 15}, {10, 30}, {20, 50}, {40, 90}, {60, 140}, {0, 0}},
    // passed pawn with its next square free, per rank
    {0, 4},
    // passed pawn: the kings' race to its queening square, per square
    {0, 5},
    // doubled pawn, isolated pawn
    {-10, -20},
    {-10, -10},
    // king shield: a pawn one rank ahead, two ranks ahead
    {{15, 0}, {8, 0}},
    // king attack weight per square: pawn, knight, bishop, rook, queen, king
    {0, 6, 6, 8, 12, 0},
    // the most the king danger may cost
    500,
    // tempo
    {10, 5},
};

}  // namespace strong
