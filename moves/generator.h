// The generation walk shared by generate_moves and generate_captures. Both walk the
// piece list of the side to move in its stored order; for each piece they try its
// steps in a fixed order, so the output order is fully determined:
//   knight  +14 +31 +33 +18 -14 -31 -33 -18
//   king    +15 +16 +17  +1 -15 -16 -17  -1, then castling king side, queen side
//   bishop  rays +15 +17 -15 -17
//   rook    rays +16  +1 -16  -1
//   queen   rays +16  +1 -16  -1 +15 +17 -15 -17
//   pawn    push, double push, the +-15 capture, the +-17 capture, en passant
// Internal to the two generators.
#pragma once

#include "moves/position_moves.h"

namespace generation {

constexpr int knight_steps[8] = {14, 31, 33, 18, -14, -31, -33, -18};
constexpr int king_steps[8] = {15, 16, 17, 1, -15, -16, -17, -1};
constexpr int bishop_steps[4] = {15, 17, -15, -17};
constexpr int rook_steps[4] = {16, 1, -16, -1};
constexpr int queen_steps[8] = {16, 1, -16, -1, 15, 17, -15, -17};

// Whether an on-board square holds a piece of the colour opposing `Colour`.
template <int Colour>
inline bool enemy_on(const position& pos, int square) {
    const int code = pos.board[square]->type;
    if constexpr (Colour == WHITE) return code < 0;
    else return code > 0;  // an on-board square never holds OFFBOARD
}

template <int Colour, bool Quiet, int N>
inline void leaper(const position& pos, move_rec*& out, int from, const int (&steps)[N]) {
    for (const int step : steps) {
        const int to = from + step;
        if (!on_board(to)) continue;
        if (pos.board[to]->type == EMPTY) {
            if constexpr (Quiet) add_move(out, from, to);
        } else if (enemy_on<Colour>(pos, to)) {
            add_move_capture(pos, out, from, to);
        }
    }
}

template <int Colour, bool Quiet, int N>
inline void slider(const position& pos, move_rec*& out, int from, const int (&steps)[N]) {
    for (const int step : steps) {
        int to = from + step;
        while (on_board(to) && pos.board[to]->type == EMPTY) {
            if constexpr (Quiet) add_move(out, from, to);
            to += step;
        }
        if (on_board(to) && enemy_on<Colour>(pos, to)) add_move_capture(pos, out, from, to);
    }
}

// The rights vouch for the king and rook standing on their path's start squares
// (the reader drops rights the board cannot support, make_move clears them as
// pieces move). Whether the king is in check or passes an attacked square is
// make_move's question.
template <int Colour>
inline void castling(const position& pos, move_rec*& out) {
    constexpr int king_side = castling_index(Colour, CASTLE_KINGSIDE);
    for (int right = king_side; right < king_side + 2; ++right) {
        if ((pos.board_status & (1 << right)) == 0) continue;
        const castling_path& path = pos.castling.paths[right];
        bool open = true;
        for (int k = 0; k < path.empty_count && open; ++k) open = pos.board[path.empty[k]]->type == EMPTY;
        if (open) add_move_castle(out, path.king_from, path.king_to, right == king_side ? CASTLE_KINGSIDE : CASTLE_QUEENSIDE);
    }
}

// No pawn stands on its own last rank (the reader refuses such positions and play
// never makes one), so every square read below lies inside the 128 slots.
template <int Colour, bool Quiet>
inline void pawn(const position& pos, move_rec*& out, int from) {
    constexpr int up = Colour == WHITE ? 16 : -16;
    constexpr int left = Colour == WHITE ? 15 : -15;   // the first capture tried
    constexpr int right = Colour == WHITE ? 17 : -17;  // the second
    const bool about_to_promote = Colour == WHITE ? from >= 96 : from <= 31;
    auto capture_target = [&pos](int to) { return on_board(to) && enemy_on<Colour>(pos, to); };

    if (about_to_promote) {
        if (pos.board[from + up]->type == EMPTY) add_move_promote(pos, out, from, from + up);
        if (capture_target(from + left)) add_move_capture_promote(pos, out, from, from + left);
        if (capture_target(from + right)) add_move_capture_promote(pos, out, from, from + right);
        return;
    }
    if constexpr (Quiet) {
        if (pos.board[from + up]->type == EMPTY) {
            add_move(out, from, from + up);
            const bool on_start_rank = Colour == WHITE ? from < 32 : from > 95;
            if (on_start_rank && pos.board[from + 2 * up]->type == EMPTY)
                add_move_creating_ep(pos, out, from, from + 2 * up, from + up);
        }
    }
    if (capture_target(from + left)) add_move_capture(pos, out, from, from + left);
    if (capture_target(from + right)) add_move_capture(pos, out, from, from + right);
    if (pos.ep_location != 0) {
        // The pawn taken stands beside the capturer, on the file of the target.
        if (from + left == pos.ep_location)
            add_move_ep_capture(pos, out, from, from + left, Colour == WHITE ? from - 1 : from + 1);
        else if (from + right == pos.ep_location)
            add_move_ep_capture(pos, out, from, from + right, Colour == WHITE ? from + 1 : from - 1);
    }
}

// A list entry whose code is not one of this colour's pieces produces nothing.
template <int Colour, bool Quiet>
inline void generate_all_pieces(const position& pos, move_rec*& out) {
    constexpr int sign = Colour == WHITE ? 1 : -1;
    const int count = pos.piece_count[Colour];
    for (int i = 0; i < count; ++i) {
        const int from = pos.pieces[Colour][i].location;
        switch (pos.pieces[Colour][i].type * sign) {
            case PAWN: pawn<Colour, Quiet>(pos, out, from); break;
            case KNIGHT: leaper<Colour, Quiet>(pos, out, from, knight_steps); break;
            case KING:
                leaper<Colour, Quiet>(pos, out, from, king_steps);
                if constexpr (Quiet) castling<Colour>(pos, out);
                break;
            case BISHOP: slider<Colour, Quiet>(pos, out, from, bishop_steps); break;
            case ROOK: slider<Colour, Quiet>(pos, out, from, rook_steps); break;
            case QUEEN: slider<Colour, Quiet>(pos, out, from, queen_steps); break;
            default: break;
        }
    }
}

}  // namespace generation
