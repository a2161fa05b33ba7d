/*
 * Copies the game's globals, field by field, into a caller's snapshot and back. The move history
 * is not among the fields copied: hply comes back as a number, so the records below it must still
 * be those of the saved line for its moves to be taken back.
 */
#include <cstring>

#include "moves/moves.h"
#include "position/data.h"

// The board's pointers lead into the global lists, whose contents are copied back
// with them, so they stay valid.
void save_position(position_snapshot& snapshot) {
    std::memcpy(snapshot.pieces, pieces, sizeof pieces);
    std::memcpy(snapshot.piece_count, piece_count, sizeof piece_count);
    std::memcpy(snapshot.board, board, sizeof board);
    std::memcpy(snapshot.kings, kings, sizeof kings);
    std::memcpy(snapshot.d, d, sizeof d);
    snapshot.side = side;
    snapshot.ep_location = ep_location;
    snapshot.board_status = board_status;
    snapshot.castling = game.castling;
    snapshot.half_move_clock = half_move_clock;
    snapshot.full_move_number = full_move_number;
    snapshot.ply = ply;
    snapshot.hply = hply;
    snapshot.hash = hash;
    snapshot.key = game.key;
}

void restore_position(const position_snapshot& snapshot) {
    std::memcpy(pieces, snapshot.pieces, sizeof pieces);
    std::memcpy(piece_count, snapshot.piece_count, sizeof piece_count);
    std::memcpy(board, snapshot.board, sizeof board);
    std::memcpy(kings, snapshot.kings, sizeof kings);
    std::memcpy(d, snapshot.d, sizeof d);
    side = snapshot.side;
    ep_location = snapshot.ep_location;
    board_status = snapshot.board_status;
    // The paths return together with the rights in board_status, because a held right is read
    // through its path.
    game.castling = snapshot.castling;
    half_move_clock = snapshot.half_move_clock;
    full_move_number = snapshot.full_move_number;
    ply = snapshot.ply;
    hply = snapshot.hply;
    hash = snapshot.hash;
    game.key = snapshot.key;
    // Remembered check answers are kept by history depth and matched by hash and side; the
    // position at this depth has just been replaced, so none may carry over.
    forget_check_state();
}
