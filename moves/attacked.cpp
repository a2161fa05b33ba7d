// Attack detection over the attacker's piece list. In the 0x88 layout the
// difference of two on-board squares tells their geometric relation exactly, so one
// table lookup per piece says whether it could attack the target at all and, for a
// slider, along which step; only that one ray is walked. The result is the same as
// trying every step and ray of the piece in turn.
#include <array>

#include "moves/moves.h"

namespace {

enum attack_kind : std::uint8_t {
    WHITE_PAWN_ATTACK = 1,
    BLACK_PAWN_ATTACK = 2,
    KNIGHT_ATTACK = 4,
    KING_ATTACK = 8,
    DIAGONAL_ATTACK = 16,
    STRAIGHT_ATTACK = 32,
};

constexpr int DELTA_OFFSET = 119;  // target - location ranges over -119 .. 119

struct delta_tables {
    std::array<std::uint8_t, 2 * DELTA_OFFSET + 1> kinds{};
    std::array<std::int8_t, 2 * DELTA_OFFSET + 1> step{};
};

constexpr delta_tables make_delta_tables() {
    delta_tables tables;
    auto mark = [&tables](int delta, std::uint8_t kind) { tables.kinds[delta + DELTA_OFFSET] |= kind; };
    mark(15, WHITE_PAWN_ATTACK);
    mark(17, WHITE_PAWN_ATTACK);
    mark(-15, BLACK_PAWN_ATTACK);
    mark(-17, BLACK_PAWN_ATTACK);
    for (const int step : {14, 31, 33, 18, -14, -31, -33, -18}) mark(step, KNIGHT_ATTACK);
    for (const int step : {15, 16, 17, 1, -15, -16, -17, -1}) mark(step, KING_ATTACK);
    for (const int step : {15, 17, -15, -17, 16, 1, -16, -1}) {
        const bool diagonal = step == 15 || step == 17 || step == -15 || step == -17;
        // A ray from any on-board square: the whole ray's deltas share this step.
        for (int distance = 1; distance < 8; ++distance) {
            const int delta = step * distance;
            // Only deltas that some pair of on-board squares really has along this ray.
            const int file_change = (step == 1 || step == 17 || step == -15) ? distance
                                    : (step == -1 || step == -17 || step == 15) ? -distance
                                                                                : 0;
            if (file_change > 7 || file_change < -7) break;
            mark(delta, diagonal ? DIAGONAL_ATTACK : STRAIGHT_ATTACK);
            tables.step[delta + DELTA_OFFSET] = static_cast<std::int8_t>(step);
        }
    }
    return tables;
}

constexpr delta_tables tables = make_delta_tables();

// Walks from the slider towards the target; every square strictly between them must
// be empty.
inline bool ray_open(int location, int target, int step) {
    int square = location + step;
    while (square != target) {
        if (board[square]->type != EMPTY) return false;
        square += step;
    }
    return true;
}

}  // namespace

std::int16_t attacked(std::int32_t square) {
    const piece_rec* entry = pieces[side];
    const piece_rec* const end = entry + piece_count[side];
    for (; entry != end; ++entry) {
        const int delta = square - entry->location + DELTA_OFFSET;
        const std::uint8_t kinds = tables.kinds[delta];
        if (kinds == 0) continue;
        switch (entry->type) {
            case PAWN:
                if (kinds & WHITE_PAWN_ATTACK) return 1;
                break;
            case -PAWN:
                if (kinds & BLACK_PAWN_ATTACK) return 1;
                break;
            case KNIGHT:
            case -KNIGHT:
                if (kinds & KNIGHT_ATTACK) return 1;
                break;
            case KING:
            case -KING:
                if (kinds & KING_ATTACK) return 1;
                break;
            case BISHOP:
            case -BISHOP:
                if ((kinds & DIAGONAL_ATTACK) && ray_open(entry->location, square, tables.step[delta])) return 1;
                break;
            case ROOK:
            case -ROOK:
                if ((kinds & STRAIGHT_ATTACK) && ray_open(entry->location, square, tables.step[delta])) return 1;
                break;
            case QUEEN:
            case -QUEEN:
                if ((kinds & (DIAGONAL_ATTACK | STRAIGHT_ATTACK)) &&
                    ray_open(entry->location, square, tables.step[delta]))
                    return 1;
                break;
            default:
                break;
        }
    }
    return 0;
}
