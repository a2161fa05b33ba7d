// Making and taking back moves, with full incremental update of board, lists,
// rights, en-passant square and hash, and of the 64-bit key where it is kept. The
// position is changed in place and restored from the history; it is never copied.
#include <cassert>

#include "moves/attack_tables.h"
#include "moves/position_moves.h"

namespace {


// For a mover that was not in check and moved a piece other than its king, not en
// passant: the move can only have exposed its king along the line through the
// square it vacated. Walks that line outwards from the king, the move made.
inline bool exposed_through(const position& pos, int vacated, int king, int mover) {
    using namespace attack_tables;
    const std::uint8_t line = kinds_between(king, vacated) & LINE_ATTACKS;
    if (line == 0) return false;
    const int step = step_between(king, vacated);
    int square = king + step;
    while (on_board(square) && pos.board[square]->type == EMPTY) square += step;
    if (!on_board(square)) return false;
    const int code = pos.board[square]->type;
    const bool enemy = mover == WHITE ? code < 0 : code > 0;
    return enemy && (kinds_of(code) & line) != 0;
}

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
struct rights_tables {
    std::uint8_t from[BOARD_SLOTS];
    std::uint8_t to[BOARD_SLOTS];
};
constexpr rights_tables make_rights_tables() {
    rights_tables tables{};
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        tables.from[square] = rights_kept_from(square);
        tables.to[square] = rights_kept_to(square);
    }
    return tables;
}
constexpr rights_tables rights_kept = make_rights_tables();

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
inline void remove_from_list(position& pos, piece_rec* entry, int colour) {
    piece_rec* last = &pos.pieces[colour][--pos.piece_count[colour]];
    if (entry != last) {
        *entry = *last;
        pos.board[entry->location] = entry;
    }
}

// Every key a move changes: the side key, the en-passant square going out of force
// and the one coming in, the moving piece leaving its square and arriving (as the
// promoted piece), the captured piece, the castling rook's two squares. `moving`
// and `target` are the codes on the move's origin and destination. Key is the 32-bit
// hash or the 64-bit key, Keys the tables it is drawn from.
struct hash_keys {
    static std::uint32_t side() { return hash_side; }
    static std::uint32_t ep(int square) { return ep_key(square); }
    static std::uint32_t piece(int code, int square) { return piece_key(code, square); }
};
struct keys64 {
    static std::uint64_t side() { return side_key64; }
    static std::uint64_t ep(int square) { return ep_key64(square); }
    static std::uint64_t piece(int code, int square) { return piece_key64(code, square); }
};

template <typename Keys>
[[gnu::always_inline]] inline auto key_change(const position& pos, const move_rec& move, int moving, int target) {
    auto change = Keys::side();
    if (pos.ep_location != 0) change ^= Keys::ep(pos.ep_location);
    if (move.creating_ep != 0) change ^= Keys::ep(move.creating_ep);
    change ^= Keys::piece(moving, move.from) ^ Keys::piece(move.promote != 0 ? move.promote : moving, move.to);
    if (target != EMPTY) change ^= Keys::piece(target, move.to);
    else if (move.ep_capture != 0) change ^= Keys::piece(pos.board[move.ep_capture]->type, move.ep_capture);
    if (move.castle != 0) {
        const rook_path path = castling_rook(pos.side, move.castle);
        const int rook = pos.side == WHITE ? ROOK : -ROOK;
        change ^= Keys::piece(rook, path.corner) ^ Keys::piece(rook, path.castled);
    }
    return change;
}

}  // namespace

bool side_to_move_in_check(position& pos) {
    check_state& state = pos.check_states[pos.hply];
    if (state.known && state.hash == pos.hash && state.side == pos.side) return state.in_check;
    state = {pos.hash, pos.side, true, in_check(pos, pos.side)};
    return state.in_check;
}

std::uint32_t hash_after(const position& pos, const move_rec& move) {
    return pos.hash ^ key_change<hash_keys>(pos, move, pos.board[move.from]->type, pos.board[move.to]->type);
}

template <keep_key Key>
std::int16_t make_move(position& pos, move_rec move) {
    const int mover = pos.side;
    const int victim = 1 - mover;
    assert(pos.hply < MOVE_HISTORY_SIZE);

    const bool was_in_check = side_to_move_in_check(pos);
    if (move.castle != 0 && was_in_check) return 0;

    hist_rec& record = pos.history[pos.hply];
    record.from = move.from;
    record.to = move.to;
    record.promote = move.promote;
    record.castle = move.castle;
    record.board_status = pos.board_status;
    record.ep_location = pos.ep_location;
    record.hash = pos.hash;
    record.key = pos.key;
    record.ep_capture = 0;

    piece_rec* target = pos.board[move.to];
    piece_rec* moving = pos.board[move.from];
    pos.hash ^= key_change<hash_keys>(pos, move, moving->type, target->type);
    if constexpr (Key == keep_key::yes) pos.key ^= key_change<keys64>(pos, move, moving->type, target->type);
    pos.ep_location = move.creating_ep;

    if (target->type != EMPTY) {
        record.captured = target->type;
        remove_from_list(pos, target, victim);
    } else if (move.ep_capture != 0) {
        piece_rec* taken = pos.board[move.ep_capture];
        record.ep_capture = move.ep_capture;
        record.captured = taken->type;
        remove_from_list(pos, taken, victim);
        pos.board[move.ep_capture] = empty_record(move.ep_capture);
    } else {
        record.captured = 0;
    }

    record.moved = moving->type;
    const bool king_move = moving->type == (mover == WHITE ? KING : -KING);
    pos.board[move.to] = moving;
    moving->location = move.to;
    if (move.promote != 0) moving->type = move.promote;
    pos.board[move.from] = empty_record(move.from);

    if (move.castle != 0) {
        const rook_path path = castling_rook(mover, move.castle);
        piece_rec* rook = pos.board[path.corner];
        pos.board[path.castled] = rook;
        rook->location = path.castled;
        pos.board[path.corner] = empty_record(path.corner);
    }

    if (pos.board_status != 0) {
        const std::uint8_t before = pos.board_status;
        pos.board_status &= rights_kept.from[move.from] & rights_kept.to[move.to];
        if constexpr (Key == keep_key::yes) pos.key ^= castling_keys64[before] ^ castling_keys64[pos.board_status];
    }

    if (king_move) pos.kings[mover] = move.to;

    ++pos.ply;
    ++pos.hply;
    pos.side = static_cast<std::int16_t>(victim);
    pos.check_states[pos.hply].known = false;

    // The victim may now move: may it take the mover's king, or did the castling king
    // pass an attacked square? (The queen-side rook's passage square b1/b8 may be
    // attacked.) A king move, an escape from check or an en-passant capture (which
    // empties two squares) asks about every attacker; any other move can only have
    // opened the line through its origin.
    const bool full_test = was_in_check || king_move || record.ep_capture != 0;
    const bool exposed = full_test ? attacked(pos, victim, pos.kings[mover]) != 0
                                   : exposed_through(pos, move.from, pos.kings[mover], mover);
    assert(exposed == (attacked(pos, victim, pos.kings[mover]) != 0));
    if (exposed || (move.castle != 0 && attacked(pos, victim, move.from + move.castle))) {
        take_back<Key>(pos);
        return 0;
    }
    return 1;
}

void reorder_as_refused_capture(position& pos, const move_rec& move) {
    const int square = move.ep_capture != 0 ? move.ep_capture : move.to;
    piece_rec* taken = pos.board[square];
    if (taken->type == EMPTY) return;
    const int colour = taken->type > 0 ? WHITE : BLACK;
    piece_rec* last = &pos.pieces[colour][pos.piece_count[colour] - 1];
    if (taken == last) return;
    const piece_rec held = *taken;
    *taken = *last;
    *last = held;
    pos.board[taken->location] = taken;
    pos.board[last->location] = last;
}

template <keep_key Key>
std::int16_t take_back(position& pos) {
    assert(pos.hply > 0);
    --pos.hply;
    --pos.ply;
    const hist_rec& record = pos.history[pos.hply];

    // The mover is the colour of the piece that moved. That is the colour not to
    // move, unless "white" or "black" has changed the side to move since.
    piece_rec* moved = pos.board[record.to];
    const int mover = moved->type > 0 ? WHITE : BLACK;
    const int victim = 1 - mover;
    moved->location = record.from;
    pos.board[record.from] = moved;

    if (record.captured != 0) {
        piece_rec& restored = pos.pieces[victim][pos.piece_count[victim]++];
        const int square = record.ep_capture != 0 ? record.ep_capture : record.to;
        restored = {record.captured, square};
        if (record.ep_capture != 0) pos.board[record.to] = empty_record(record.to);
        pos.board[square] = &restored;
    } else {
        pos.board[record.to] = empty_record(record.to);
    }

    if (record.promote != 0) moved->type = mover == WHITE ? PAWN : -PAWN;

    pos.board_status = record.board_status;
    pos.ep_location = record.ep_location;
    pos.hash = record.hash;
    if constexpr (Key == keep_key::yes) pos.key = record.key;

    if (record.castle != 0) {
        const rook_path path = castling_rook(mover, record.castle);
        piece_rec* rook = pos.board[path.castled];
        rook->location = path.corner;
        pos.board[path.corner] = rook;
        pos.board[path.castled] = empty_record(path.castled);
    }

    if (moved->type == (mover == WHITE ? KING : -KING)) pos.kings[mover] = record.from;

    pos.side = static_cast<std::int16_t>(mover);
    return 1;
}

template std::int16_t make_move<keep_key::yes>(position&, move_rec);
template std::int16_t make_move<keep_key::no>(position&, move_rec);
template std::int16_t take_back<keep_key::yes>(position&);
template std::int16_t take_back<keep_key::no>(position&);

void forget_check_state(position& pos) { pos.check_states[pos.hply].known = false; }

void forget_history(position& pos) {
    pos.half_move_clock = current_half_move_clock(pos);
    pos.hply = 0;
    forget_check_state(pos);
}

std::int32_t current_half_move_clock(const position& pos) {
    for (int i = pos.hply - 1; i >= 0; --i)
        if (irreversible(pos.history[i])) return pos.hply - 1 - i;
    const std::int64_t clock = std::int64_t{pos.half_move_clock} + pos.hply;
    return clock > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(clock);
}
