// Attack detection over the attacker's piece list. One table lookup per piece says
// whether it could attack the target at all and, for a slider, along which step;
// only that one ray is walked. The answer is the same as trying every step and ray
// of each piece in turn, in list order, and stopping at the first attacker.
#include "moves/attack_tables.h"
#include "moves/moves.h"

using namespace attack_tables;

namespace {

// Every square strictly between the slider and the target must be empty.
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
        const std::uint8_t kinds = kinds_between(entry->location, square) & kinds_of(entry->type);
        if (kinds == 0) continue;
        if ((kinds & STEP_ATTACKS) != 0) return 1;
        if (ray_open(entry->location, square, step_between(entry->location, square))) return 1;
    }
    return 0;
}

bool in_check(int colour) {
    const std::int16_t to_move = side;
    side = static_cast<std::int16_t>(1 - colour);
    const bool hit = attacked(kings[colour]) != 0;
    side = to_move;
    return hit;
}
