// The Strong style's evaluation values, in centipawns, {middlegame, endgame}.
// Made by rookery-tune --neutral-start (tests/scripts/refit.sh; the README tells how): from a
// neutral start, material pawn 100, knight 300, bishop 300, rook 500 and queen 900 in both
// phases and every other value 0 (the king-danger cap open at 1000), fitted to the results
// of the Strong style's games against itself at several node limits and clocks, from the
// openings of openings-8ply.epd with both colours:
// 1178865 quiet positions from 11000 games, the logistic curve's scale 1.22 fitted to
// the start; mean squared error 0.102158 at the start, 0.092049 fitted.
// The games: clock1-pass1, clock1-pass2, clock2-pass1, clock2-pass2, nodes10000, nodes15000,
// nodes20000, nodes3000, nodes4000, nodes6000, nodes8000.
#include "strong/strong.h"

namespace strong {

evaluation_weights weights = {
    // material: pawn, knight, bishop, rook, queen, king
    {{87, 112}, {293, 286}, {303, 298}, {481, 503}, {908, 906}, {0, 0}},
    // rank, from the owner's first rank to its eighth
    {
        {{0, 0}, {-13, -8}, {-11, -12}, {-9, -15}, {-6, -1}, {12, 20}, {14, 27}, {0, 0}},  // pawn
        {{-11, -10}, {-4, -8}, {-3, -6}, {4, 2}, {7, 8}, {6, 5}, {-4, -2}, {-4, -4}},  // knight
        {{-5, -8}, {11, -9}, {-2, 6}, {2, 3}, {2, 3}, {2, 7}, {-5, -4}, {-2, 0}},  // bishop
        {{-5, -14}, {-11, -14}, {-9, -7}, {-7, 2}, {0, 7}, {1, 10}, {8, 13}, {4, 7}},  // rook
        {{-3, -6}, {9, -4}, {-2, 2}, {-4, 3}, {-1, 4}, {8, 5}, {-2, 1}, {3, 1}},  // queen
        {{1, -22}, {-4, -3}, {-1, 3}, {-1, 3}, {2, 7}, {2, 8}, {1, 4}, {1, 0}},  // king
    },
    // file: a/h, b/g, c/f, d/e
    {
        {{-15, 7}, {2, 4}, {0, 2}, {0, -1}},  // pawn
        {{-13, -11}, {-10, -5}, {5, -2}, {11, 3}},  // knight
        {{-7, -5}, {9, -2}, {-3, 1}, {4, 4}},  // bishop
        {{-20, 4}, {-8, 1}, {5, -1}, {5, -1}},  // rook
        {{0, 3}, {-2, 0}, {1, 0}, {8, 3}},  // queen
        {{0, -12}, {19, -2}, {-4, 7}, {-15, 7}},  // king
    },
    // mobility per square: pawn, knight, bishop, rook, queen, king
    {{0, 0}, {7, 5}, {7, 6}, {3, 6}, {4, 9}, {0, 0}},
    // a piece an enemy pawn attacks, a minor piece on an outpost
    {-28, -8},
    {6, 12},
    // bishop pair
    {28, 20},
    // rook on an open file, on a half-open file
    {28, 0},
    {16, 0},
    // passed pawn by rank
    {{0, 0}, {-9, 4}, {-5, -3}, {-8, 3}, {1, 9}, {11, 15}, {14, 27}, {0, 0}},
    // passed pawn with its next square free, per rank
    {0, 20},
    // passed pawn: the kings' race to its queening square, per square
    {-11, 13},
    // doubled pawn, isolated pawn
    {-8, -8},
    {-12, -7},
    // king shield: a pawn one rank ahead, two ranks ahead
    {{19, 0}, {13, 0}},
    // king attack weight per square: pawn, knight, bishop, rook, queen, king
    {0, 14, 14, 10, 23, 0},
    // the most the king danger may cost
    1160,
    // tempo
    {5, 1},
};

}  // namespace strong
