// Attack detection over the attacker's piece list. One table lookup per piece says
// whether it could attack the target at all and, for a slider, along which step;
// only that one ray is walked. The answer is the same as trying every step and ray
// of each piece in turn, in list order, and stopping at the first attacker.
#include "moves/attack_tables.h"
#include "moves/position_moves.h"

using namespace attack_tables;

namespace {

// Every square strictly between the slider and the target must be empty.
inline bool ray_open(const position& pos, int location, int target, int step) {
    int square = location + step;
    while (square != target) {
        if (pos.board[square]->type != EMPTY) return false;
        square += step;
    }
    return true;
}

}  // namespace

std::int16_t attacked(const position& pos, int attacker, std::int32_t square) {
    const piece_rec* entry = pos.pieces[attacker];
    const piece_rec* const end = entry + pos.piece_count[attacker];
    for (; entry != end; ++entry) {
        const std::uint8_t kinds = kinds_between(entry->location, square) & kinds_of(entry->type);
        if (kinds == 0) continue;
        if ((kinds & STEP_ATTACKS) != 0) return 1;
        if (ray_open(pos, entry->location, square, step_between(entry->location, square))) return 1;
    }
    return 0;
}
