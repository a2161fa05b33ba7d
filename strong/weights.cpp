// The Strong style's evaluation values, in centipawns, {middlegame, endgame}.
// Made by rookery-tune --neutral-start (tests/scripts/refit.sh; the README tells how): from a
// neutral start, material pawn 100, knight 300, bishop 300, rook 500 and queen 900 in both
// phases and every other value 0 (the king-danger cap open at 1000), fitted to the results
// of the Strong style's games against itself at several node limits and clocks, from the
// openings of openings-8ply.epd with both colours:
// 1608898 quiet positions from 15000 games, the logistic curve's scale 1.22 fitted to
// the start; mean squared error 0.102187 at the start, 0.092234 fitted.
// The games: clock1-pass1, clock1-pass2, clock2-pass1, clock2-pass2, nodes10000, nodes15000,
// nodes20000, nodes3000, nodes4000, nodes6000, nodes8000, refit-clock1-pass1,
// refit-nodes10000, refit-nodes3000, refit-nodes6000.
#include "strong/strong.h"

namespace strong {

evaluation_weights weights = {
    // material: pawn, knight, bishop, rook, queen, king
    {{87, 111}, {292, 287}, {304, 298}, {482, 502}, {907, 905}, {0, 0}},
    // rank, from the owner's first rank to its eighth
    {
        {{0, 0}, {-14, -8}, {-10, -11}, {-8, -14}, {-5, 0}, {11, 18}, {13, 26}, {0, 0}},  // pawn
        {{-12, -10}, {-4, -11}, {-4, -3}, {4, 4}, {6, 8}, {8, 5}, {-3, -2}, {-3, -4}},  // knight
        {{-6, -8}, {11, -7}, {0, 3}, {2, 3}, {1, 3}, {3, 7}, {-5, -3}, {-2, 0}},  // bishop
        {{-5, -15}, {-11, -13}, {-6, -8}, {-7, 4}, {1, 7}, {2, 9}, {6, 12}, {3, 6}},  // rook
        {{-3, -7}, {9, -4}, {-1, 2}, {-6, 4}, {0, 4}, {7, 4}, {-1, 1}, {2, 1}},  // queen
        {{1, -21}, {-3, -1}, {-2, 3}, {-1, 3}, {1, 7}, {2, 8}, {1, 2}, {0, -2}},  // king
    },
    // file: a/h, b/g, c/f, d/e
    {
        {{-16, 6}, {2, 4}, {-1, 3}, {2, -2}},  // pawn
        {{-11, -9}, {-10, -5}, {4, -1}, {9, 2}},  // knight
        {{-5, -5}, {9, -2}, {-2, 0}, {2, 4}},  // bishop
        {{-21, 4}, {-9, 0}, {5, -1}, {6, -1}},  // rook
        {{0, 2}, {-2, 0}, {2, 0}, {7, 2}},  // queen
        {{-1, -10}, {19, -2}, {-4, 6}, {-15, 6}},  // king
    },
    // mobility per square: pawn, knight, bishop, rook, queen, king
    {{0, 0}, {8, 6}, {7, 6}, {3, 6}, {4, 9}, {0, 0}},
    // a piece an enemy pawn attacks, a minor piece on an outpost
    {-27, -8},
    {7, 12},
    // bishop pair
    {27, 20},
    // rook on an open file, on a half-open file
    {28, -1},
    {14, 0},
    // passed pawn by rank
    {{0, 0}, {-9, 3}, {-7, -3}, {-8, 1}, {4, 6}, {11, 15}, {12, 26}, {0, 0}},
    // passed pawn with its next square free, per rank
    {-1, 20},
    // passed pawn: the kings' race to its queening square, per square
    {-10, 12},
    // doubled pawn, isolated pawn
    {-9, -7},
    {-14, -7},
    // king shield: a pawn one rank ahead, two ranks ahead
    {{20, 0}, {13, 0}},
    // king attack weight per square: pawn, knight, bishop, rook, queen, king
    {0, 13, 13, 11, 25, 0},
    // the most the king danger may cost
    1320,
    // tempo
    {5, 0},
};

}  // namespace strong
