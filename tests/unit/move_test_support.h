// Shared by the move-machinery tests: square names, the current ply's segment as
// text, a full copy of the position for before/after comparisons, and positions
// reached by random legal play.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/engine_state.h"

namespace movetest {

// "e4" -> 0x88 square.
inline int sq(const char* name) { return (name[1] - '1') * 16 + (name[0] - 'a'); }

inline std::string square_name(int square) {
    char buffer[3];
    convertLocation(square, buffer);
    return buffer;
}

inline std::string coordinate(const move_rec& move) {
    char buffer[6] = {};
    move_text(move, true, buffer);
    return buffer;
}

// The current ply's segment.
inline std::vector<move_rec> segment() {
    return std::vector<move_rec>(move_list + first_move[ply], move_list + first_move[ply + 1]);
}

// The segment as "e2e4:0 b7b8q:800 ...", in generation order.
inline std::string scored_text(const std::vector<move_rec>& moves) {
    std::string text;
    for (const move_rec& move : moves) {
        if (!text.empty()) text += ' ';
        text += coordinate(move) + ':' + std::to_string(move.score);
    }
    return text;
}

inline std::string generated_scored_text() {
    generate_moves();
    return scored_text(segment());
}

inline std::string captures_scored_text() {
    generate_captures();
    return scored_text(segment());
}

// Every record field, for exact comparisons between two generations.
inline std::string record_text(const move_rec& m) {
    return coordinate(m) + "{p" + std::to_string(m.promote) + " c" + std::to_string(m.creating_ep) + " e" +
           std::to_string(m.ep_capture) + " k" + std::to_string(m.castle) + " s" + std::to_string(m.score) + "}";
}

inline std::vector<std::string> record_texts(const std::vector<move_rec>& moves) {
    std::vector<std::string> out;
    for (const move_rec& m : moves) out.push_back(record_text(m));
    return out;
}

// The first record of the current segment with this coordinate text; fails the
// test when there is none.
inline move_rec find_generated(const std::string& text) {
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (coordinate(move_list[i]) == text) return move_list[i];
    ADD_FAILURE() << "no generated move " << text;
    return move_rec{};
}

// Generates at the current ply and makes the named move; its result.
inline int make_named(const std::string& text) {
    generate_moves();
    return make_move(find_generated(text));
}

inline int legal_move_count() {
    generate_moves();
    int legal = 0;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (!make_move(move_list[i])) continue;
        ++legal;
        take_back();
    }
    return legal;
}

// Everything make_move and take_back may touch, copied by value.
struct position_state {
    std::array<int, BOARD_SLOTS> types{};
    std::array<std::vector<piece_rec>, 2> lists;
    std::array<int, 2> counts{};
    std::array<int, 2> king_squares{};
    int board_status_value = 0;
    int ep = 0;
    int side_to_move = 0;
    int ply_value = 0;
    int hply_value = 0;
    std::uint32_t hash_value = 0;
};

inline position_state current_state() {
    position_state s;
    for (int q = 0; q < BOARD_SLOTS; ++q) s.types[q] = board[q]->type;
    for (int c = 0; c < 2; ++c) {
        s.lists[c].assign(pieces[c], pieces[c] + piece_count[c]);
        s.counts[c] = piece_count[c];
        s.king_squares[c] = kings[c];
    }
    s.board_status_value = board_status;
    s.ep = ep_location;
    s.side_to_move = side;
    s.ply_value = ply;
    s.hply_value = hply;
    s.hash_value = hash;
    return s;
}

inline std::string entries_text(const std::vector<piece_rec>& list) {
    std::string text;
    for (const piece_rec& e : list) text += std::to_string(e.type) + '@' + square_name(e.location) + ' ';
    return text;
}

// The first difference between two states, or "" when they agree. The lists must
// agree entry for entry, except that the one at `swapped_index` of colour
// `swapped_colour` and that list's last entry may have exchanged places (a capture
// taken back); pass -1 for no exchange.
inline std::string difference(const position_state& before, const position_state& after, int swapped_colour = -1,
                              int swapped_index = -1) {
    for (int q = 0; q < BOARD_SLOTS; ++q)
        if (before.types[q] != after.types[q])
            return "square " + std::to_string(q) + ": " + std::to_string(before.types[q]) + " became " +
                   std::to_string(after.types[q]);
    for (int c = 0; c < 2; ++c) {
        if (before.counts[c] != after.counts[c]) return "piece_count[" + std::to_string(c) + "] changed";
        std::vector<piece_rec> expected = before.lists[c];
        if (c == swapped_colour && swapped_index >= 0 && !expected.empty())
            std::swap(expected[swapped_index], expected.back());
        bool same = expected.size() == after.lists[c].size();
        for (std::size_t k = 0; same && k < expected.size(); ++k)
            same = expected[k].type == after.lists[c][k].type && expected[k].location == after.lists[c][k].location;
        if (!same)
            return "list " + std::to_string(c) + ": expected " + entries_text(expected) + "got " +
                   entries_text(after.lists[c]);
        if (before.king_squares[c] != after.king_squares[c]) return "kings[" + std::to_string(c) + "] changed";
    }
    if (before.board_status_value != after.board_status_value) return "board_status changed";
    if (before.ep != after.ep) return "ep_location changed";
    if (before.side_to_move != after.side_to_move) return "side changed";
    if (before.ply_value != after.ply_value) return "ply changed";
    if (before.hply_value != after.hply_value) return "hply changed";
    if (before.hash_value != after.hash_value) return "hash changed";
    return "";
}

// The same state with each list ordered by square: for comparisons after a whole
// tree of moves, which may leave the lists reordered.
inline position_state with_sorted_lists(position_state s) {
    for (auto& list : s.lists)
        std::sort(list.begin(), list.end(),
                  [](const piece_rec& a, const piece_rec& b) { return a.location < b.location; });
    return s;
}

// The hash computed from scratch, the incremental one left in place.
inline std::uint32_t full_hash() {
    const std::uint32_t incremental = hash;
    set_hash();
    const std::uint32_t computed = hash;
    hash = incremental;
    return computed;
}

// The same for the 64-bit key, which holds the castling rights.
inline std::uint64_t full_key() {
    const std::uint32_t incremental_hash = hash;
    const std::uint64_t incremental = game.key;
    set_hash();
    const std::uint64_t computed = game.key;
    hash = incremental_hash;
    game.key = incremental;
    return computed;
}

// Positions reached by random legal play from `fen`, the start included: at most
// `moves` moves, fewer when the game ends. `visit` is called at each position with
// ply 0 (as the game flow keeps it between moves).
template <typename Visit>
void random_game(const char* fen, int moves, std::mt19937& random, Visit visit) {
    load_position(fen);
    for (int n = 0;; ++n) {
        ply = 0;
        visit();
        if (n == moves) return;
        generate_moves();
        std::vector<move_rec> legal;
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            if (!make_move(move_list[i])) continue;
            legal.push_back(move_list[i]);
            take_back();
        }
        if (legal.empty()) return;
        make_move(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)]);
    }
}

// The FEN part of a suite row, without its counts.
inline std::string row_fen(int row) {
    const std::string epd = perft_suite_rows[row].epd;
    return epd.substr(0, epd.find(" ;"));
}

}  // namespace movetest
