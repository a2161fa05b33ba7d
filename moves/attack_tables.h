// In the 0x88 layout the difference of two on-board squares tells their geometric
// relation exactly: which pieces could attack from one to the other, and along which
// step a slider would travel. Internal to attack detection and make_move.
#pragma once

#include <array>
#include <cstdint>

#include "position/position.h"

namespace attack_tables {

enum attack_kind : std::uint8_t {
    WHITE_PAWN_ATTACK = 1,
    BLACK_PAWN_ATTACK = 2,
    KNIGHT_ATTACK = 4,
    KING_ATTACK = 8,
    DIAGONAL_ATTACK = 16,
    STRAIGHT_ATTACK = 32,
};
constexpr std::uint8_t STEP_ATTACKS = WHITE_PAWN_ATTACK | BLACK_PAWN_ATTACK | KNIGHT_ATTACK | KING_ATTACK;
constexpr std::uint8_t LINE_ATTACKS = DIAGONAL_ATTACK | STRAIGHT_ATTACK;

constexpr int DELTA_OFFSET = 119;  // target - origin ranges over -119 .. 119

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
    // Up to seven squares along each ray; in 0x88 these deltas belong to one ray each.
    for (const int step : {15, 17, -15, -17, 16, 1, -16, -1}) {
        const bool diagonal = step == 15 || step == 17 || step == -15 || step == -17;
        for (int distance = 1; distance < 8; ++distance) {
            mark(step * distance, diagonal ? DIAGONAL_ATTACK : STRAIGHT_ATTACK);
            tables.step[step * distance + DELTA_OFFSET] = static_cast<std::int8_t>(step);
        }
    }
    return tables;
}

inline constexpr delta_tables deltas = make_delta_tables();

// The kinds of attack each piece code can make, indexed by code & 31 (the codes
// -7 .. 7 land on distinct slots; EMPTY, 4 and OFFBOARD can make none).
constexpr std::array<std::uint8_t, 32> make_code_kinds() {
    std::array<std::uint8_t, 32> kinds{};
    auto set = [&kinds](int code, std::uint8_t kind) { kinds[static_cast<unsigned>(code) & 31] = kind; };
    set(PAWN, WHITE_PAWN_ATTACK);
    set(-PAWN, BLACK_PAWN_ATTACK);
    set(KNIGHT, KNIGHT_ATTACK);
    set(-KNIGHT, KNIGHT_ATTACK);
    set(KING, KING_ATTACK);
    set(-KING, KING_ATTACK);
    set(BISHOP, DIAGONAL_ATTACK);
    set(-BISHOP, DIAGONAL_ATTACK);
    set(ROOK, STRAIGHT_ATTACK);
    set(-ROOK, STRAIGHT_ATTACK);
    set(QUEEN, LINE_ATTACKS);
    set(-QUEEN, LINE_ATTACKS);
    return kinds;
}

inline constexpr std::array<std::uint8_t, 32> code_kinds = make_code_kinds();

inline std::uint8_t kinds_between(int origin, int target) { return deltas.kinds[target - origin + DELTA_OFFSET]; }
inline int step_between(int origin, int target) { return deltas.step[target - origin + DELTA_OFFSET]; }
inline std::uint8_t kinds_of(int code) { return code_kinds[static_cast<unsigned>(code) & 31]; }

}  // namespace attack_tables
