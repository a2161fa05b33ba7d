#include "position/data.h"

#include <cassert>

piece_rec pieces[2][MAX_PIECES];
std::int32_t piece_count[2];
piece_rec newBoard[BOARD_SLOTS];
piece_rec* board[BOARD_SLOTS];
std::int32_t kings[2];
std::int16_t side = WHITE;
std::int32_t ep_location;
std::uint8_t board_status;
std::int32_t half_move_clock;
std::int32_t full_move_number;
std::int32_t ply;
std::int32_t hply;
std::uint32_t hash;
std::int16_t mode = MODE_NONE;

namespace {
// Every slot starts out pointing at its own shared record. The location fields of
// those records hold the mirrored square (s ^ 112); nothing in play reads them.
const bool slots_ready = [] {
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        newBoard[s] = {on_board(s) ? EMPTY : OFFBOARD, s ^ 112};
        board[s] = &newBoard[s];
    }
    return true;
}();
}  // namespace

void check_position_invariants() {
#ifndef NDEBUG
    assert(slots_ready);
    for (int col = 0; col < 2; ++col) {
        assert(piece_count[col] >= 0 && piece_count[col] <= MAX_PIECES);
        bool king_seen = false;
        for (int k = 0; k < piece_count[col]; ++k) {
            const piece_rec& entry = pieces[col][k];
            assert(entry.location >= 0 && entry.location < BOARD_SLOTS && on_board(entry.location));
            assert(board[entry.location] == &entry);
            assert(col == WHITE ? entry.type > 0 : entry.type < 0);
            if (entry.type == (col == WHITE ? KING : -KING)) {
                assert(kings[col] == entry.location);
                king_seen = true;
            }
        }
        assert(king_seen);
    }
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        const piece_rec* record = board[s];
        if (record == &newBoard[s]) {
            assert(record->type == (on_board(s) ? EMPTY : OFFBOARD));
            continue;
        }
        assert(on_board(s));
        const bool in_white = record >= &pieces[WHITE][0] && record < &pieces[WHITE][0] + piece_count[WHITE];
        const bool in_black = record >= &pieces[BLACK][0] && record < &pieces[BLACK][0] + piece_count[BLACK];
        assert(in_white || in_black);
        assert(record->location == s);
    }
#endif
}
