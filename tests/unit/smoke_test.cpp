/*
 * Loads the start position and measures ply 0's slice of the move list, bounded by two
 * neighbouring first_move entries.
 */
#include "support/engine_state.h"

TEST(Smoke, StartPositionHasTwentyMoves) {
    load_position(START_FEN);
    generate_moves();
    EXPECT_EQ(first_move[1] - first_move[0], 20);
}
