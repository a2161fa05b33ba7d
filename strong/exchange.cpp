// The static exchange on a capture's square: each side recaptures with its cheapest
// attacker, pieces behind others joining as the line opens, and either side may
// stop when going on would cost it. Pins are not considered.
#include <algorithm>

#include "moves/attack_tables.h"
#include "strong/strong.h"

namespace strong {

namespace {

using namespace attack_tables;

// Squares whose piece has already taken part in the exchange, by the stamp of the
// exchange that removed it: no clearing between exchanges.
std::uint32_t removed_stamp[BOARD_SLOTS];
std::uint32_t stamp = 0;

inline bool removed(int square) { return removed_stamp[square] == stamp; }

inline bool line_open(int from, int target, int step) {
    for (int square = from + step; square != target; square += step)
        if (board[square]->type != EMPTY && !removed(square)) return false;
    return true;
}

// The square of colour's cheapest piece that attacks the target, or -1.
int cheapest_attacker(int colour, int target) {
    int found = -1;
    int found_value = 0;
    for (int i = 0; i < piece_count[colour]; ++i) {
        const int from = pieces[colour][i].location;
        const int code = pieces[colour][i].type;
        if (removed(from)) continue;
        const std::uint8_t kinds = kinds_between(from, target) & kinds_of(code);
        if (kinds == 0) continue;
        const int value = evaluatePiece(code);
        if (found >= 0 && value >= found_value) continue;
        if ((kinds & STEP_ATTACKS) == 0 && !line_open(from, target, step_between(from, target))) continue;
        found = from;
        found_value = value;
    }
    return found;
}

}  // namespace

int exchange_value(const move_rec& move) {
    if (++stamp == 0) {
        for (auto& square : removed_stamp) square = 0;
        stamp = 1;
    }
    const int target = move.to;
    int gains[2 * MAX_PIECES + 1];
    gains[0] = evaluatePiece(move.ep_capture != 0 ? PAWN : board[target]->type);
    int standing = evaluatePiece(move.promote != 0 ? move.promote : board[move.from]->type);
    removed_stamp[move.from] = stamp;
    if (move.ep_capture != 0) removed_stamp[move.ep_capture] = stamp;
    int colour = board[move.from]->type > 0 ? BLACK : WHITE;
    int depth = 0;
    while (depth < 2 * MAX_PIECES) {
        const int attacker = cheapest_attacker(colour, target);
        if (attacker < 0) break;
        ++depth;
        gains[depth] = standing - gains[depth - 1];
        standing = evaluatePiece(board[attacker]->type);
        removed_stamp[attacker] = stamp;
        colour = 1 - colour;
    }
    // gains[d] is what the side making capture d has won if the exchange stops there.
    // From the last capture back, each side takes the better of stopping and going on.
    for (; depth > 0; --depth) gains[depth - 1] = std::min(gains[depth - 1], -gains[depth]);
    return gains[0];
}

}  // namespace strong
