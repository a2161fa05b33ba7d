// The moves of the game position: generated at ply 0, read from coordinate text and
// judged for legality.
#include <cstring>

#include "display/util.h"
#include "frontend/common/root_moves.h"
#include "moves/moves.h"

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void refresh_root_moves() {
    ply = 0;
    generate_moves();
}

// "O-O" or "O-O-O" (or with zeros), alone or before a blank: the side castled to,
// or 0.
int castling_word(const char* line) {
    const auto ends = [](char c) { return c == '\0' || c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    const char o = line[0];
    if ((o != 'O' && o != '0') || line[1] != '-' || line[2] != o) return 0;
    if (ends(line[3])) return CASTLE_KINGSIDE;
    if (line[3] == '-' && line[4] == o && ends(line[5])) return CASTLE_QUEENSIDE;
    return 0;
}

// The square castling is written to: in Chess960 the rook's, else the king's
// destination.
int castling_target(const move_rec& move) {
    if (!chess960) return move.to;
    return castling_path_of(game, side, move.castle).rook_from;
}

int parse_move(const char* line) {
    if (const int castle = castling_word(line); castle != 0) {
        for (int i = 0; i < first_move[1]; ++i)
            if (move_list[i].castle == castle) return i;
        return -1;
    }
    // Each test stops at the line's end, so a short line is never read past.
    if (!is_file(line[0]) || !is_digit(line[1]) || !is_file(line[2]) || !is_digit(line[3])) return -1;
    const int from = convertAlgy(line[1], line[0]);
    const int to = convertAlgy(line[3], line[2]);
    for (int i = 0; i < first_move[1]; ++i) {
        if (move_list[i].from != from) continue;
        if (move_list[i].castle != 0) {
            if (castling_target(move_list[i]) == to) return i;
            continue;
        }
        if (move_list[i].to != to) continue;
        if (move_list[i].promote == 0) return i;
        // q, r and b name their pieces; anything else, no letter included, a knight.
        const int kind = line[4] == 'q' ? QUEEN : line[4] == 'r' ? ROOK : line[4] == 'b' ? BISHOP : KNIGHT;
        for (int j = i; j < first_move[1]; ++j) {
            const move_rec& move = move_list[j];
            if (move.from == from && move.to == to && (move.promote == kind || move.promote == -kind)) return j;
        }
        return -1;
    }
    return -1;
}

bool well_formed_move(const std::string& text) {
    if (castling_word(text.c_str()) != 0) return true;
    if (text.size() != 4 && text.size() != 5) return false;
    const auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!is_file(text[0]) || !rank(text[1]) || !is_file(text[2]) || !rank(text[3])) return false;
    return text.size() == 4 || std::strchr("qrbn", text[4]) != nullptr;
}

int find_coordinate_move(const std::string& text) {
    if (!well_formed_move(text)) return -1;
    const int index = parse_move(text.c_str());
    if (index >= 0 && castling_word(text.c_str()) != 0) return index;
    if (index < 0 || (move_list[index].promote != 0) != (text.size() == 5)) return -1;
    return index;
}

bool has_legal_move() {
    for (int i = 0; i < first_move[1]; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            return true;
        }
    }
    return false;
}

