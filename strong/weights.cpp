// The Strong style's evaluation values, in centipawns, {middlegame, endgame}. They
// began as a player's reckoning and were then fitted by rookery-tune to the results
// of the engine's own games.
#include "strong/strong.h"

namespace strong {

evaluation_weights weights = {
    // material: pawn, knight, bishop, rook, queen, king
    {{84, 109}, {317, 312}, {321, 321}, {458, 548}, {965, 1006}, {0, 0}},
    // rank, from the owner's first rank to its eighth
    {
        {{0, 0}, {1, 4}, {7, 9}, {4, 7}, {7, 13}, {23, 43}, {53, 90}, {0, 0}},  // pawn
        {{-25, -11}, {-5, -11}, {2, -8}, {17, 7}, {13, 18}, {22, 3}, {8, -3}, {-22, -22}},  // knight
        {{-9, -11}, {3, -6}, {7, -2}, {5, 3}, {3, 3}, {3, 4}, {-2, -1}, {-8, -8}},  // bishop
        {{-3, -14}, {-18, -20}, {-18, -9}, {-6, 7}, {2, 8}, {8, 16}, {29, 12}, {14, 14}},  // rook
        {{4, -24}, {1, -18}, {-5, 3}, {-4, 7}, {0, 16}, {12, 15}, {7, 9}, {-4, -5}},  // queen
        {{20, -38}, {-4, -19}, {-27, 4}, {-34, 7}, {-40, 22}, {-38, 23}, {-40, 10}, {-40, -12}},  // king
    },
    // file: a/h, b/g, c/f, d/e
    {
        {{-17, 8}, {-3, -3}, {9, -6}, {5, -10}},  // pawn
        {{-25, -15}, {-7, 2}, {7, -1}, {6, 7}},  // knight
        {{-15, -13}, {10, 3}, {-4, 7}, {-4, 0}},  // bishop
        {{-22, 0}, {-5, 7}, {14, -1}, {13, 2}},  // rook
        {{-14, -9}, {9, 0}, {5, 7}, {1, 8}},  // queen
        {{17, -27}, {12, -8}, {-10, 8}, {-23, 7}},  // king
    },
    // mobility per square: pawn, knight, bishop, rook, queen, king
    {{0, 0}, {4, 7}, {7, 9}, {4, 6}, {4, 7}, {0, 0}},
    // a piece an enemy pawn attacks, a minor piece on an outpost
    {-25, -9},
    {9, 12},
    // bishop pair
    {33, 52},
    // rook on an open file, on a half-open file
    {42, 4},
    {15, 20},
    // passed pawn by rank
    {{0, 0}, {4, 28}, {-2, 18}, {7, 35}, {17, 52}, {37, 88}, {53, 120}, {0, 0}},
    // passed pawn with its next square free, per rank
    {-1, 9},
    // passed pawn: the kings' race to its queening square, per square
    {-8, 14},
    // doubled pawn, isolated pawn
    {-2, -13},
    {-13, -10},
    // king shield: a pawn one rank ahead, two ranks ahead
    {{24, 0}, {7, 0}},
    // king attack weight per square: pawn, knight, bishop, rook, queen, king
    {0, 6, 6, 8, 12, 0},
    // the most the king danger may cost
    500,
    // tempo
    {6, 3},
};

}  // namespace strong
