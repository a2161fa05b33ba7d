/*
 * Builds, copies and checks positions whose board is a table of pointers: an occupied square
 * points at an entry in the position's own piece lists, any other square at a shared record in
 * newBoard. Because those entries live inside the object, a plain byte copy would leave the new
 * board pointing into the source, so assignment redirects them. The debug check walks lists to
 * board and then board to lists, which together prove that the two agree one to one.
 */
#include "position/position.h"

#include <cassert>
#include <cstring>

piece_rec newBoard[BOARD_SLOTS];

namespace {
// The location fields of the shared records hold the mirrored square (s ^ 112);
// nothing in play reads them.
const bool slots_ready = [] {
    // The xor flips the rank and keeps the file: 4 becomes 116.
    for (int s = 0; s < BOARD_SLOTS; ++s) newBoard[s] = {on_board(s) ? EMPTY : OFFBOARD, s ^ 112};
    return true;
}();
}  // namespace

position::position()
    : pieces{},
      piece_count{},
      kings{},
      side(WHITE),
      ep_location(0),
      board_status(0),
      castling(standard_castling()),
      half_move_clock(0),
      full_move_number(0),
      ply(0),
      hply(0),
      hash(0),
      key(0),
      history{},
      check_states{} {
    for (int s = 0; s < BOARD_SLOTS; ++s) board[s] = empty_record(s);
}

// Everything is copied as it is, but the board's pointers into the other position's
// lists, which are pointed into this one's.
position& position::operator=(const position& other) {
    // memcpy must not be given overlapping objects.
    if (this == &other) return *this;
    std::memcpy(static_cast<void*>(this), &other, sizeof(position));
    const piece_rec* other_first = &other.pieces[0][0];
    const piece_rec* other_end = other_first + 2 * MAX_PIECES;
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        const piece_rec* record = other.board[s];
        // Both lists are treated as one run of 2 * MAX_PIECES entries, so the offset alone carries
        // colour and index. Pointers to shared records fall outside the run and stay as copied.
        if (record >= other_first && record < other_end) board[s] = &pieces[0][0] + (record - other_first);
    }
    return *this;
}

void check_position_invariants([[maybe_unused]] const position& pos) {
#ifndef NDEBUG
    assert(slots_ready);
    for (int col = 0; col < 2; ++col) {
        assert(pos.piece_count[col] >= 0 && pos.piece_count[col] <= MAX_PIECES);
        bool king_seen = false;
        for (int k = 0; k < pos.piece_count[col]; ++k) {
            const piece_rec& entry = pos.pieces[col][k];
            assert(entry.location >= 0 && entry.location < BOARD_SLOTS && on_board(entry.location));
            // Also rules out two entries claiming the same square.
            assert(pos.board[entry.location] == &entry);
            assert(col == WHITE ? entry.type > 0 : entry.type < 0);
            if (entry.type == (col == WHITE ? KING : -KING)) {
                // With one square per entry, a second king of the colour would fail here.
                assert(pos.kings[col] == entry.location);
                king_seen = true;
            }
        }
        assert(king_seen);
    }
    // A right held is its king and its rook on the start squares of its path.
    for (int right = 0; right < 4; ++right) {
        if ((pos.board_status & (1 << right)) == 0) continue;
        const castling_path& path = pos.castling.paths[right];
        const int sign = right < 2 ? 1 : -1;
        assert(pos.board[path.king_from]->type == sign * KING);
        assert(pos.board[path.rook_from]->type == sign * ROOK);
    }
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        const piece_rec* record = pos.board[s];
        if (record == &newBoard[s]) {
            assert(record->type == (on_board(s) ? EMPTY : OFFBOARD));
            continue;
        }
        assert(on_board(s));
        const piece_rec* white = &pos.pieces[WHITE][0];
        const piece_rec* black = &pos.pieces[BLACK][0];
        // Bounded by the live count, not MAX_PIECES, so a square still pointing at an entry past
        // the list's end is caught.
        const bool in_white = record >= white && record < white + pos.piece_count[WHITE];
        const bool in_black = record >= black && record < black + pos.piece_count[BLACK];
        assert(in_white || in_black);
        assert(record->location == s);
    }
#endif
}
