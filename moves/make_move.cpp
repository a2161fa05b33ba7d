// Making and taking back moves, with full incremental update of board, lists,
// rights, en-passant square and hash. The position is changed in place and
// restored from the history; it is never copied.
#include <cassert>

#include "moves/moves.h"

hist_rec move_hist_list[MOVE_HISTORY_SIZE];

namespace {

// Rights that survive a move touching a square: a king leaving home loses both of
// its rights, a rook leaving or being taken on its corner loses that side's.
constexpr std::uint8_t ALL_RIGHTS = 15;
constexpr std::uint8_t rights_kept_from(int square) {
    switch (square) {
        case 0: return ALL_RIGHTS & ~WHITE_QUEENSIDE;
        case 4: return ALL_RIGHTS & ~(WHITE_KINGSIDE | WHITE_QUEENSIDE);
        case 7: return ALL_RIGHTS & ~WHITE_KINGSIDE;
        case 112: return ALL_RIGHTS & ~BLACK_QUEENSIDE;
        case 116: return ALL_RIGHTS & ~(BLACK_KINGSIDE | BLACK_QUEENSIDE);
        case 119: return ALL_RIGHTS & ~BLACK_KINGSIDE;
        default: return ALL_RIGHTS;
    }
}
constexpr std::uint8_t rights_kept_to(int square) {
    return square == 4 || square == 116 ? ALL_RIGHTS : rights_kept_from(square);
}

// The castling rook's corner and destination, by mover and kind (any kind other
// than the king side is the queen side).
struct rook_path {
    int corner;
    int castled;
};
inline rook_path castling_rook(int mover, int castle) {
    if (mover == WHITE) return castle == CASTLE_KINGSIDE ? rook_path{7, 5} : rook_path{0, 3};
    return castle == CASTLE_KINGSIDE ? rook_path{119, 117} : rook_path{112, 115};
}

// The captured entry leaves its list: the last live entry moves into its slot.
inline void remove_from_list(piece_rec* entry, int colour) {
    piece_rec* last = &pieces[colour][--piece_count[colour]];
    if (entry != last) {
        *entry = *last;
        board[entry->location] = entry;
    }
}


}  // namespace

std::int16_t make_move(move_rec move) {
    const int mover = side;
    const int victim = 1 - mover;
    assert(hply < MOVE_HISTORY_SIZE);

    if (move.castle != 0) {
        side = static_cast<std::int16_t>(victim);
        const bool in_check = attacked(kings[mover]) != 0;
        side = static_cast<std::int16_t>(mover);
        if (in_check) return 0;
    }

    hist_rec& record = move_hist_list[hply];
    record.from = move.from;
    record.to = move.to;
    record.promote = move.promote;
    record.castle = move.castle;
    record.board_status = board_status;
    record.ep_location = ep_location;
    record.hash = hash;
    record.ep_capture = 0;

    if (ep_location != 0) hash ^= ep_key(ep_location);
    ep_location = move.creating_ep;
    if (ep_location != 0) hash ^= ep_key(ep_location);

    piece_rec* target = board[move.to];
    if (target->type != EMPTY) {
        record.captured = target->type;
        hash ^= piece_key(target->type, move.to);
        remove_from_list(target, victim);
    } else if (move.ep_capture != 0) {
        piece_rec* taken = board[move.ep_capture];
        record.ep_capture = move.ep_capture;
        record.captured = taken->type;
        hash ^= piece_key(taken->type, move.ep_capture);
        remove_from_list(taken, victim);
        board[move.ep_capture] = empty_record(move.ep_capture);
    } else {
        record.captured = 0;
    }

    piece_rec* moving = board[move.from];
    hash ^= piece_key(moving->type, move.from);
    board[move.to] = moving;
    moving->location = move.to;
    if (move.promote != 0) moving->type = move.promote;
    hash ^= piece_key(moving->type, move.to);
    board[move.from] = empty_record(move.from);

    if (move.castle != 0) {
        const rook_path path = castling_rook(mover, move.castle);
        piece_rec* rook = board[path.corner];
        hash ^= piece_key(rook->type, path.corner) ^ piece_key(rook->type, path.castled);
        board[path.castled] = rook;
        rook->location = path.castled;
        board[path.corner] = empty_record(path.corner);
    }

    if (board_status != 0) board_status &= rights_kept_from(move.from) & rights_kept_to(move.to);

    if (moving->type == (mover == WHITE ? KING : -KING)) kings[mover] = move.to;

    ++ply;
    ++hply;
    hash ^= hash_side;
    side = static_cast<std::int16_t>(victim);

    // side now holds the victim: may it take the mover's king, or did the castling
    // king pass an attacked square? (The queen-side rook's passage square b1/b8
    // may be attacked.)
    if (attacked(kings[mover]) || (move.castle != 0 && attacked(move.from + move.castle))) {
        take_back();
        return 0;
    }
    return 1;
}

std::int16_t take_back() {
    assert(hply > 0);
    --hply;
    --ply;
    const hist_rec& record = move_hist_list[hply];
    const int mover = 1 - side;

    piece_rec* moved = board[record.to];
    moved->location = record.from;
    board[record.from] = moved;

    if (record.captured != 0) {
        piece_rec& restored = pieces[side][piece_count[side]++];
        const int square = record.ep_capture != 0 ? record.ep_capture : record.to;
        restored = {record.captured, square};
        if (record.ep_capture != 0) board[record.to] = empty_record(record.to);
        board[square] = &restored;
    } else {
        board[record.to] = empty_record(record.to);
    }

    if (record.promote != 0) moved->type = mover == WHITE ? PAWN : -PAWN;

    board_status = record.board_status;
    ep_location = record.ep_location;
    hash = record.hash;

    if (record.castle != 0) {
        const rook_path path = castling_rook(mover, record.castle);
        piece_rec* rook = board[path.castled];
        rook->location = path.corner;
        board[path.corner] = rook;
        board[path.castled] = empty_record(path.castled);
    }

    if (moved->type == (mover == WHITE ? KING : -KING)) kings[mover] = record.from;

    side = static_cast<std::int16_t>(mover);
    return 1;
}
