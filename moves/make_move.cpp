// Making and taking back moves, with full incremental update of board, lists,
// rights, en-passant square and hash. The position is changed in place and
// restored from the history; it is never copied.
#include <cassert>

#include "moves/attack_tables.h"
#include "moves/moves.h"

hist_rec move_hist_list[MOVE_HISTORY_SIZE];

namespace {

// Whether the side to move is in check, remembered per history depth so that the
// many moves tried from one node pay for one full attack scan between them. An
// entry describes the position at its depth while its hash and side match and
// nothing replaced the position since (forget_check_state); entering a child always
// starts from an unknown state.
struct check_state {
    std::uint32_t hash;
    std::int16_t side;
    bool known;
    bool in_check;
};
check_state check_states[MOVE_HISTORY_SIZE + 1];


// For a mover that was not in check and moved a piece other than its king, not en
// passant: the move can only have exposed its king along the line through the
// square it vacated. Walks that line outwards from the king, the move made.
inline bool exposed_through(int vacated, int king, int mover) {
    using namespace attack_tables;
    const std::uint8_t line = kinds_between(king, vacated) & LINE_ATTACKS;
    if (line == 0) return false;
    const int step = step_between(king, vacated);
    int square = king + step;
    while (on_board(square) && board[square]->type == EMPTY) square += step;
    if (!on_board(square)) return false;
    const int code = board[square]->type;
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
inline void remove_from_list(piece_rec* entry, int colour) {
    piece_rec* last = &pieces[colour][--piece_count[colour]];
    if (entry != last) {
        *entry = *last;
        board[entry->location] = entry;
    }
}

// Every key a move changes: the side key, the en-passant square going out of force
// and the one coming in, the moving piece leaving its square and arriving (as the
// promoted piece), the captured piece, the castling rook's two squares. `moving`
// and `target` are the codes on the move's origin and destination.
[[gnu::always_inline]] inline std::uint32_t hash_change(const move_rec& move, int moving, int target) {
    std::uint32_t change = hash_side;
    if (ep_location != 0) change ^= ep_key(ep_location);
    if (move.creating_ep != 0) change ^= ep_key(move.creating_ep);
    change ^= piece_key(moving, move.from) ^ piece_key(move.promote != 0 ? move.promote : moving, move.to);
    if (target != EMPTY) change ^= piece_key(target, move.to);
    else if (move.ep_capture != 0) change ^= piece_key(board[move.ep_capture]->type, move.ep_capture);
    if (move.castle != 0) {
        const rook_path path = castling_rook(side, move.castle);
        const int rook = side == WHITE ? ROOK : -ROOK;
        change ^= piece_key(rook, path.corner) ^ piece_key(rook, path.castled);
    }
    return change;
}

}  // namespace

bool side_to_move_in_check() {
    check_state& state = check_states[hply];
    if (state.known && state.hash == hash && state.side == side) return state.in_check;
    state = {hash, side, true, in_check(side)};
    return state.in_check;
}

std::uint32_t hash_after(const move_rec& move) {
    return hash ^ hash_change(move, board[move.from]->type, board[move.to]->type);
}

std::int16_t make_move(move_rec move) {
    const int mover = side;
    const int victim = 1 - mover;
    assert(hply < MOVE_HISTORY_SIZE);

    const bool was_in_check = side_to_move_in_check();
    if (move.castle != 0 && was_in_check) return 0;

    hist_rec& record = move_hist_list[hply];
    record.from = move.from;
    record.to = move.to;
    record.promote = move.promote;
    record.castle = move.castle;
    record.board_status = board_status;
    record.ep_location = ep_location;
    record.hash = hash;
    record.ep_capture = 0;

    piece_rec* target = board[move.to];
    piece_rec* moving = board[move.from];
    hash ^= hash_change(move, moving->type, target->type);
    ep_location = move.creating_ep;

    if (target->type != EMPTY) {
        record.captured = target->type;
        remove_from_list(target, victim);
    } else if (move.ep_capture != 0) {
        piece_rec* taken = board[move.ep_capture];
        record.ep_capture = move.ep_capture;
        record.captured = taken->type;
        remove_from_list(taken, victim);
        board[move.ep_capture] = empty_record(move.ep_capture);
    } else {
        record.captured = 0;
    }

    record.moved = moving->type;
    const bool king_move = moving->type == (mover == WHITE ? KING : -KING);
    board[move.to] = moving;
    moving->location = move.to;
    if (move.promote != 0) moving->type = move.promote;
    board[move.from] = empty_record(move.from);

    if (move.castle != 0) {
        const rook_path path = castling_rook(mover, move.castle);
        piece_rec* rook = board[path.corner];
        board[path.castled] = rook;
        rook->location = path.castled;
        board[path.corner] = empty_record(path.corner);
    }

    if (board_status != 0) board_status &= rights_kept.from[move.from] & rights_kept.to[move.to];

    if (king_move) kings[mover] = move.to;

    ++ply;
    ++hply;
    side = static_cast<std::int16_t>(victim);
    check_states[hply].known = false;

    // side now holds the victim: may it take the mover's king, or did the castling
    // king pass an attacked square? (The queen-side rook's passage square b1/b8
    // may be attacked.) A king move, an escape from check or an en-passant capture
    // (which empties two squares) asks about every attacker; any other move can only
    // have opened the line through its origin.
    const bool full_test = was_in_check || king_move || record.ep_capture != 0;
    const bool exposed =
        full_test ? attacked(kings[mover]) != 0 : exposed_through(move.from, kings[mover], mover);
    assert(exposed == (attacked(kings[mover]) != 0));
    if (exposed || (move.castle != 0 && attacked(move.from + move.castle))) {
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

    // The mover is the colour of the piece that moved. That is the colour not to
    // move, unless "white" or "black" has changed the side to move since.
    piece_rec* moved = board[record.to];
    const int mover = moved->type > 0 ? WHITE : BLACK;
    const int victim = 1 - mover;
    moved->location = record.from;
    board[record.from] = moved;

    if (record.captured != 0) {
        piece_rec& restored = pieces[victim][piece_count[victim]++];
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

void forget_check_state() { check_states[hply].known = false; }

void forget_history() {
    half_move_clock = current_half_move_clock();
    hply = 0;
    forget_check_state();
}

std::int32_t current_half_move_clock() {
    for (int i = hply - 1; i >= 0; --i)
        if (irreversible(move_hist_list[i])) return hply - 1 - i;
    const std::int64_t clock = std::int64_t{half_move_clock} + hply;
    return clock > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(clock);
}
