// The static exchange on a capture's square: each side recaptures with its cheapest
// attacker, pieces behind others joining as the line opens, and either side may
// stop when going on would cost it. Pins are not considered.
#include <algorithm>

#include "moves/attack_tables.h"
#include "strong/strong.h"

namespace strong {

namespace {

using namespace attack_tables;

// The squares whose piece has already taken part in the exchange, one bit a square.
inline std::uint64_t square_bit(int square) { return std::uint64_t{1} << sq64(square); }

struct exchange_board {
    const position& pos;
    std::uint64_t removed = 0;

    bool gone(int square) const { return (removed & square_bit(square)) != 0; }
    void remove(int square) { removed |= square_bit(square); }

    bool line_open(int from, int target, int step) const {
        for (int square = from + step; square != target; square += step)
            if (pos.board[square]->type != EMPTY && !gone(square)) return false;
        return true;
    }

    // The square of colour's cheapest piece that attacks the target, or -1.
    int cheapest_attacker(int colour, int target) const;
};

int exchange_board::cheapest_attacker(int colour, int target) const {
    int found = -1;
    int found_value = 0;
    for (int i = 0; i < pos.piece_count[colour]; ++i) {
        const int from = pos.pieces[colour][i].location;
        const int code = pos.pieces[colour][i].type;
        // Most pieces stand where they could never reach the target: that is asked
        // first, of two small tables.
        const std::uint8_t kinds = kinds_between(from, target) & kinds_of(code);
        if (kinds == 0 || gone(from)) continue;
        const int value = evaluatePiece(code);
        if (found >= 0 && value >= found_value) continue;
        if ((kinds & STEP_ATTACKS) == 0 && !line_open(from, target, step_between(from, target))) continue;
        found = from;
        found_value = value;
    }
    return found;
}

}  // namespace

int exchange_value(const position& pos, const move_rec& move) {
    exchange_board exchange{pos};
    const int target = move.to;
    int gains[2 * MAX_PIECES + 1];
    gains[0] = evaluatePiece(move.ep_capture != 0 ? PAWN : pos.board[target]->type);
    int standing = evaluatePiece(move.promote != 0 ? move.promote : pos.board[move.from]->type);
    exchange.remove(move.from);
    if (move.ep_capture != 0) exchange.remove(move.ep_capture);
    int colour = pos.board[move.from]->type > 0 ? BLACK : WHITE;
    int depth = 0;
    while (depth < 2 * MAX_PIECES) {
        const int attacker = exchange.cheapest_attacker(colour, target);
        if (attacker < 0) break;
        ++depth;
        gains[depth] = standing - gains[depth - 1];
        standing = evaluatePiece(pos.board[attacker]->type);
        exchange.remove(attacker);
        colour = 1 - colour;
    }
    // gains[d] is what the side making capture d has won if the exchange stops there.
    // From the last capture back, each side takes the better of stopping and going on.
    for (; depth > 0; --depth) gains[depth - 1] = std::min(gains[depth - 1], -gains[depth]);
    return gains[0];
}

}  // namespace strong
