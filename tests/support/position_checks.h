// Independent checks of the position globals for unit tests: the board/list
// invariants, a hash computed from scratch, the live entries of a list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "position/data.h"

namespace position_checks {

inline bool is_piece_kind(int magnitude) {
    return magnitude == PAWN || magnitude == KNIGHT || magnitude == KING || magnitude == BISHOP ||
           magnitude == ROOK || magnitude == QUEEN;
}

// Which live list entry a record is, as {colour, index}, or {-1, -1} when it is none.
inline std::pair<int, int> live_entry_of(const piece_rec* record) {
    for (int colour = 0; colour < 2; ++colour) {
        const int count = piece_count[colour] < 0 ? 0 : std::min(piece_count[colour], MAX_PIECES);
        for (int k = 0; k < count; ++k)
            if (record == &pieces[colour][k]) return {colour, k};
    }
    return {-1, -1};
}

// The first broken board/list invariant, or "" when the board and the lists agree:
//  - every slot points at its own shared record (EMPTY on the board, OFFBOARD off
//    it) or, on the board only, at a live entry standing on that square;
//  - every live entry is a piece of its list's colour on an on-board square, and the
//    board points back at it (so no two share a square);
//  - a colour with exactly one king has kings[] on it.
inline std::string board_list_violation() {
    for (int colour = 0; colour < 2; ++colour)
        if (piece_count[colour] < 0 || piece_count[colour] > MAX_PIECES)
            return "piece_count[" + std::to_string(colour) + "] = " + std::to_string(piece_count[colour]);

    for (int s = 0; s < BOARD_SLOTS; ++s) {
        const int shared_type = on_board(s) ? EMPTY : OFFBOARD;
        if (newBoard[s].type != shared_type)
            return "newBoard[" + std::to_string(s) + "] has type " + std::to_string(newBoard[s].type);
        const piece_rec* record = board[s];
        if (record == nullptr) return "board[" + std::to_string(s) + "] is null";
        if (record == &newBoard[s]) continue;
        if (!on_board(s)) return "off-board slot " + std::to_string(s) + " holds a piece";
        if (live_entry_of(record).first < 0)
            return "board[" + std::to_string(s) + "] points at neither its shared record nor a live entry";
        if (record->location != s)
            return "board[" + std::to_string(s) + "] points at an entry located on " +
                   std::to_string(record->location);
    }

    for (int colour = 0; colour < 2; ++colour) {
        int king_count = 0;
        int king_square = -1;
        for (int k = 0; k < piece_count[colour]; ++k) {
            const piece_rec& entry = pieces[colour][k];
            const std::string name = "pieces[" + std::to_string(colour) + "][" + std::to_string(k) + "]";
            if (entry.location < 0 || entry.location >= BOARD_SLOTS || !on_board(entry.location))
                return name + " stands on " + std::to_string(entry.location);
            if (board[entry.location] != &entry) return name + " is not pointed to by its square";
            const bool right_sign = colour == WHITE ? entry.type > 0 : entry.type < 0;
            const int magnitude = entry.type < 0 ? -entry.type : entry.type;
            if (!right_sign || !is_piece_kind(magnitude))
                return name + " has type " + std::to_string(entry.type);
            if (magnitude == KING) {
                ++king_count;
                king_square = entry.location;
            }
        }
        if (king_count == 1 && kings[colour] != king_square)
            return "kings[" + std::to_string(colour) + "] = " + std::to_string(kings[colour]) +
                   ", the king stands on " + std::to_string(king_square);
    }
    return "";
}

// The position's hash computed from the board with the key tables indexed by hand:
// colour, |code| - 1, (square / 16) * 8 + square % 16.
inline std::uint32_t hash_from_scratch() {
    std::uint32_t full = 0;
    for (int s = 0; s < BOARD_SLOTS; ++s) {
        if (!on_board(s)) continue;
        const int code = board[s]->type;
        if (code == EMPTY) continue;
        const int colour = code > 0 ? 0 : 1;
        const int kind = (code > 0 ? code : -code) - 1;
        full ^= hash_piece[colour][kind][(s / 16) * 8 + s % 16];
    }
    if (side == BLACK) full ^= hash_side;
    if (ep_location != 0) full ^= hash_ep[(ep_location / 16) * 8 + ep_location % 16];
    return full;
}

// The live entries of a colour's list as {type, location}, in list order.
inline std::vector<std::pair<int, int>> live_entries(int colour) {
    std::vector<std::pair<int, int>> entries;
    for (int k = 0; k < piece_count[colour]; ++k) entries.emplace_back(pieces[colour][k].type, pieces[colour][k].location);
    return entries;
}

inline std::vector<std::pair<int, int>> sorted_live_entries(int colour) {
    auto entries = live_entries(colour);
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace position_checks
