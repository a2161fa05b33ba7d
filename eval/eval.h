// Material evaluation: the value of a piece and the static score of a position.
#pragma once

#include <cstdint>

// Indexed by the magnitude of a piece code; 0, 4 and anything above 7 (OFFBOARD)
// are worth nothing. The king's 10400 cancels while both kings stand; it matters
// only where one piece is valued, as in the ordering scores.
constexpr std::int32_t piece_values[8] = {0, 100, 300, 10400, 0, 300, 500, 900};

inline int evaluatePiece(int piece) {
    // Negated as unsigned, so that even INT_MIN has a magnitude (and is worth 0).
    const unsigned code = static_cast<unsigned>(piece);
    const unsigned magnitude = piece < 0 ? 0u - code : code;
    return magnitude < 8 ? piece_values[magnitude] : 0;
}

// Material balance from the view of the side to move.
int evaluate();
