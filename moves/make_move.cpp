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

// The captured entry leaves its list: the last live entry moves into its slot.
inline void remove_from_list(position& pos, piece_rec* entry, int colour) {
    piece_rec* last = &pos.pieces[colour][--pos.piece_count[colour]];
    if (entry != last) {
        *entry = *last;
        pos.board[entry->location] = entry;
    }
}

// Every key a move other than castling changes: the side key, the en-passant square
// going out of force and the one coming in, the moving piece leaving its square and
// arriving (as the promoted piece), the captured piece. `moving`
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
    return change;
}

// The keys castling changes: the side key, the en-passant square going out of
// force, the king and the rook leaving their squares and arriving (a piece that
// stays changes nothing).
template <typename Keys>
inline auto castling_key_change(const position& pos, const castling_path& path) {
    auto change = Keys::side();
    if (pos.ep_location != 0) change ^= Keys::ep(pos.ep_location);
    const int king = pos.side == WHITE ? KING : -KING;
    const int rook = pos.side == WHITE ? ROOK : -ROOK;
    change ^= Keys::piece(king, path.king_from) ^ Keys::piece(king, path.king_to);
    change ^= Keys::piece(rook, path.rook_from) ^ Keys::piece(rook, path.rook_to);
    return change;
}

// The rights left once a move has left `from` and reached `to`.
inline void update_rights(position& pos, int from, int to, std::uint64_t& key, bool keep) {
    const std::uint8_t before = pos.board_status;
    pos.board_status &= pos.castling.kept_from[from] & pos.castling.kept_to[to];
    if (keep) key ^= castling_keys64[before] ^ castling_keys64[pos.board_status];
}

// Castling: both pieces are lifted before either is put down, as in Chess960 the
// king may land on the rook's square or stay where it is. Precondition: the mover
// is not in check.
template <keep_key Key>
std::int16_t make_castling(position& pos, const move_rec& move) {
    const int mover = pos.side;
    const int victim = 1 - mover;
    const castling_path& path = castling_path_of(pos, mover, move.castle);
    assert(move.from == path.king_from && move.to == path.king_to);

    hist_rec& record = pos.history[pos.hply];
    record.from = move.from;
    record.to = move.to;
    record.promote = 0;
    record.castle = move.castle;
    record.board_status = pos.board_status;
    record.ep_location = pos.ep_location;
    record.hash = pos.hash;
    record.key = pos.key;
    record.ep_capture = 0;
    record.captured = 0;

    pos.hash ^= castling_key_change<hash_keys>(pos, path);
    if constexpr (Key == keep_key::yes) pos.key ^= castling_key_change<keys64>(pos, path);
    pos.ep_location = 0;

    piece_rec* king = pos.board[path.king_from];
    piece_rec* rook = pos.board[path.rook_from];
    assert(king->type == (mover == WHITE ? KING : -KING) && rook->type == (mover == WHITE ? ROOK : -ROOK));
    record.moved = king->type;
    pos.board[path.king_from] = empty_record(path.king_from);
    pos.board[path.rook_from] = empty_record(path.rook_from);
    pos.board[path.king_to] = king;
    pos.board[path.rook_to] = rook;
    king->location = path.king_to;
    rook->location = path.rook_to;
    pos.kings[mover] = path.king_to;
    update_rights(pos, path.king_from, path.king_to, pos.key, Key == keep_key::yes);

    ++pos.ply;
    ++pos.hply;
    pos.side = static_cast<std::int16_t>(victim);
    pos.check_states[pos.hply].known = false;

    bool attacked_on_the_way = attacked(pos, victim, path.king_to) != 0;
    for (int k = 0; k < path.passage_count && !attacked_on_the_way; ++k)
        attacked_on_the_way = attacked(pos, victim, path.passage[k]) != 0;
    if (attacked_on_the_way) {
        take_back<Key>(pos);
        return 0;
    }
    return 1;
}

// Undoes the castling in the last history record.
template <keep_key Key>
void take_back_castling(position& pos, const hist_rec& record) {
    const int mover = record.moved > 0 ? WHITE : BLACK;
    const castling_path& path = castling_path_of(pos, mover, record.castle);
    piece_rec* king = pos.board[path.king_to];
    piece_rec* rook = pos.board[path.rook_to];
    pos.board[path.king_to] = empty_record(path.king_to);
    pos.board[path.rook_to] = empty_record(path.rook_to);
    pos.board[path.king_from] = king;
    pos.board[path.rook_from] = rook;
    king->location = path.king_from;
    rook->location = path.rook_from;
    pos.kings[mover] = path.king_from;
    pos.board_status = record.board_status;
    pos.ep_location = record.ep_location;
    pos.hash = record.hash;
    if constexpr (Key == keep_key::yes) pos.key = record.key;
    pos.side = static_cast<std::int16_t>(mover);
}

}  // namespace

bool side_to_move_in_check(position& pos) {
    check_state& state = pos.check_states[pos.hply];
    if (state.known && state.hash == pos.hash && state.side == pos.side) return state.in_check;
    state = {pos.hash, pos.side, true, in_check(pos, pos.side)};
    return state.in_check;
}

std::uint32_t hash_after(const position& pos, const move_rec& move) {
    if (move.castle != 0) return pos.hash ^ castling_key_change<hash_keys>(pos, castling_path_of(pos, pos.side, move.castle));
    return pos.hash ^ key_change<hash_keys>(pos, move, pos.board[move.from]->type, pos.board[move.to]->type);
}

template <keep_key Key>
std::int16_t make_move(position& pos, const move_rec& move) {
    const int mover = pos.side;
    const int victim = 1 - mover;
    assert(pos.hply < MOVE_HISTORY_SIZE);

    const bool was_in_check = side_to_move_in_check(pos);
    if (move.castle != 0) return was_in_check ? 0 : make_castling<Key>(pos, move);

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

    if (pos.board_status != 0) update_rights(pos, move.from, move.to, pos.key, Key == keep_key::yes);

    if (king_move) pos.kings[mover] = move.to;

    ++pos.ply;
    ++pos.hply;
    pos.side = static_cast<std::int16_t>(victim);
    pos.check_states[pos.hply].known = false;

    // The victim may now move: may it take the mover's king? A king move, an escape from check or an en-passant capture (which
    // empties two squares) asks about every attacker; any other move can only have
    // opened the line through its origin.
    const bool full_test = was_in_check || king_move || record.ep_capture != 0;
    const bool exposed = full_test ? attacked(pos, victim, pos.kings[mover]) != 0
                                   : exposed_through(pos, move.from, pos.kings[mover], mover);
    assert(exposed == (attacked(pos, victim, pos.kings[mover]) != 0));
    if (exposed) {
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
    if (record.castle != 0) {
        take_back_castling<Key>(pos, record);
        return 1;
    }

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

    if (moved->type == (mover == WHITE ? KING : -KING)) pos.kings[mover] = record.from;

    pos.side = static_cast<std::int16_t>(mover);
    return 1;
}

template std::int16_t make_move<keep_key::yes>(position&, const move_rec&);
template std::int16_t make_move<keep_key::no>(position&, const move_rec&);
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
