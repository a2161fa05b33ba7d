// Which moves of a side in check could get it out of check: a king move, or, against
// a single checking piece, a move that takes it or steps between it and the king.
// Every other move leaves the king in check, and is answered here without being made.
#pragma once

#include "moves/attack_tables.h"
#include "moves/position_moves.h"

namespace strong {

class check_evasions {
public:
    // The side to move must be in check.
    explicit check_evasions(const position& pos) : king(pos.kings[pos.side]) {
        using namespace attack_tables;
        const int enemy = 1 - pos.side;
        for (int i = 0; i < pos.piece_count[enemy]; ++i) {
            const int from = pos.pieces[enemy][i].location;
            const std::uint8_t kinds = kinds_between(from, king) & kinds_of(pos.pieces[enemy][i].type);
            if (kinds == 0) continue;
            const int step = (kinds & STEP_ATTACKS) != 0 ? 0 : step_between(from, king);
            if (step != 0 && !line_open(pos, from, step)) continue;
            if (++checkers == 1) checker = from, checker_step = step;
        }
    }

    // False only for a move that cannot end the check; true does not make it legal
    // (a pinned piece, a king stepping into another attack).
    bool may_evade(const move_rec& move) const {
        using namespace attack_tables;
        if (move.from == king) return true;
        if (checkers != 1) return false;
        if (move.to == checker || (move.ep_capture != 0 && move.ep_capture == checker)) return true;
        // A square strictly between a checking slider and the king blocks it.
        return checker_step != 0 && step_between(checker, move.to) == checker_step &&
               step_between(move.to, king) == checker_step;
    }

private:
    static bool line_open(const position& pos, int from, int step) {
        for (int square = from + step; square != pos.kings[pos.side]; square += step)
            if (pos.board[square]->type != EMPTY) return false;
        return true;
    }

    const int king;
    int checkers = 0;
    int checker = 0;
    int checker_step = 0;  // a checking slider's step towards the king; 0 for any other piece
};

}  // namespace strong
