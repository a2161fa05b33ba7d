// The static exchange on a capture's square: each side recaptures with its cheapest
// attacker, pieces behind others joining as the line opens, and either side may
// stop when going on would cost it. Pins are not considered.
#include <algorithm>
#include <bit>

#include "moves/attack_tables.h"
#include "strong/strong.h"

namespace strong {

namespace {

using namespace attack_tables;

// The squares whose piece has already taken part in the exchange, one bit a square.
inline std::uint64_t square_bit(int square) { return std::uint64_t{1} << sq64(square); }

struct exchange_board {
    const position& pos;
    const int target;
    std::uint64_t removed = 0;
    // Bit i stands for piece i of a colour's list: set when that kind of piece could
    // reach the target from where it stands, were the squares between empty. Most
    // pieces cannot, and this does not change while the exchange is played out, so it
    // is asked once, of two small tables, for every piece.
    std::uint32_t candidates[2];

    exchange_board(const position& position_, int target_square) : pos(position_), target(target_square) {
        for (int colour = 0; colour < 2; ++colour) {
            std::uint32_t bits = 0;
            for (int i = 0; i < pos.piece_count[colour]; ++i) {
                const piece_rec& piece = pos.pieces[colour][i];
                bits |= static_cast<std::uint32_t>((kinds_between(piece.location, target) & kinds_of(piece.type)) != 0)
                        << i;
            }
            candidates[colour] = bits;
        }
    }

    bool gone(int square) const { return (removed & square_bit(square)) != 0; }
    void remove(int square) { removed |= square_bit(square); }

    bool line_open(int from, int step) const {
        for (int square = from + step; square != target; square += step)
            if (pos.board[square]->type != EMPTY && !gone(square)) return false;
        return true;
    }

    // The square of colour's cheapest piece that attacks the target, or -1; of
    // pieces worth the same, the first in the list.
    int cheapest_attacker(int colour) const;
};

int exchange_board::cheapest_attacker(int colour) const {
    int found = -1;
    int found_value = 0;
    for (std::uint32_t bits = candidates[colour]; bits != 0; bits &= bits - 1) {
        const piece_rec& piece = pos.pieces[colour][std::countr_zero(bits)];
        const int from = piece.location;
        if (gone(from)) continue;
        const int value = evaluatePiece(piece.type);
        if (found >= 0 && value >= found_value) continue;
        if ((kinds_between(from, target) & kinds_of(piece.type) & STEP_ATTACKS) == 0 &&
            !line_open(from, step_between(from, target)))
            continue;
        found = from;
        found_value = value;
    }
    return found;
}

}  // namespace

int exchange_value(const position& pos, const move_rec& move) {
    const int target = move.to;
    exchange_board exchange{pos, target};
    int gains[2 * MAX_PIECES + 1];
    gains[0] = evaluatePiece(move.ep_capture != 0 ? PAWN : pos.board[target]->type);
    int standing = evaluatePiece(move.promote != 0 ? move.promote : pos.board[move.from]->type);
    exchange.remove(move.from);
    if (move.ep_capture != 0) exchange.remove(move.ep_capture);
    int colour = pos.board[move.from]->type > 0 ? BLACK : WHITE;
    int depth = 0;
    while (depth < 2 * MAX_PIECES) {
        const int attacker = exchange.cheapest_attacker(colour);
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

bool exchange_at_least(const position& pos, const move_rec& move, int threshold) {
    // The mover's balance after capture d is balance_d; the exchange's value is
    // min(balance_0, max(balance_1, min(balance_2, ...))), the opponent choosing at
    // the mins and the mover at the maxes. Each balance on the mover's side that falls
    // short of the threshold, or on the opponent's side that reaches it, settles the
    // answer whatever follows, so the attackers are looked for only while it is open.
    const int target = move.to;
    int balance = evaluatePiece(move.ep_capture != 0 ? PAWN : pos.board[target]->type);
    if (balance < threshold) return false;
    int standing = evaluatePiece(move.promote != 0 ? move.promote : pos.board[move.from]->type);
    // Even losing the piece that captures leaves the threshold met.
    if (balance - standing >= threshold) return true;
    exchange_board exchange{pos, target};
    exchange.remove(move.from);
    if (move.ep_capture != 0) exchange.remove(move.ep_capture);
    int colour = pos.board[move.from]->type > 0 ? BLACK : WHITE;
    // Whether the side to recapture next is the opponent: at its turn the answer so
    // far is yes (the balance reached the threshold), at the mover's turn no.
    bool opponent_to_capture = true;
    for (int depth = 0; depth < 2 * MAX_PIECES; ++depth) {
        const int attacker = exchange.cheapest_attacker(colour);
        if (attacker < 0) break;
        balance += opponent_to_capture ? -standing : standing;
        if (opponent_to_capture ? balance >= threshold : balance < threshold) return opponent_to_capture;
        opponent_to_capture = !opponent_to_capture;
        standing = evaluatePiece(pos.board[attacker]->type);
        exchange.remove(attacker);
        colour = 1 - colour;
    }
    // The side to capture next has no capture (or the exchange is cut off): the last
    // balance stands.
    return opponent_to_capture;
}

}  // namespace strong
