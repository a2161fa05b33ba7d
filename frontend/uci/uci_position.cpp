// "position": a start position, then the game's moves played on it one by one.
#include <climits>
#include <cstring>

#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/uci/uci.h"
#include "moves/moves.h"

bool uci_position_refused = false;

namespace {

// "e2e4", or "e7e8q" with the promotion letter in lower case.
bool well_formed(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    const auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    const auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
    return text.size() == 4 || std::strchr("qrbn", text[4]) != nullptr;
}

// The index in the ply-0 list of the move the well-formed text names, or -1: the
// xboard loop's reading, but a promotion must name its piece, and only a promotion
// may.
int find_move(const std::string& text) {
    const int index = parse_move(text.c_str());
    if (index < 0 || (move_list[index].promote != 0) != (text.size() == 5)) return -1;
    return index;
}

std::int32_t plus_one(std::int32_t count) { return count < INT32_MAX ? count + 1 : count; }

// Plays one move of the list and makes the position reached the start of the
// history, so that no game is too long for it. The clocks are kept as a FEN of the
// position reached would give them.
bool play(const std::string& text, std::string& why) {
    if (!well_formed(text)) {
        why = "malformed move " + shown(text, 16);
        return false;
    }
    const int index = find_move(text);
    if (index < 0) {
        why = "illegal move " + text;
        return false;
    }
    const move_rec move = move_list[index];
    const int moving = board[move.from]->type;
    const bool irreversible = moving == PAWN || moving == -PAWN || board[move.to]->type != EMPTY;
    if (!make_move(move)) {
        why = "illegal move " + text;
        return false;
    }
    half_move_clock = irreversible ? 0 : plus_one(half_move_clock);
    if (side == WHITE) full_move_number = plus_one(full_move_number);
    forget_history();
    refresh_root_moves();
    return true;
}

}  // namespace

bool set_uci_position(const std::vector<std::string>& words, std::string& why) {
    std::size_t i = 1;
    std::string fen;
    if (i < words.size() && words[i] == "startpos") {
        fen = START_FEN;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        for (++i; i < words.size() && words[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + words[i];
    } else {
        why = "expected startpos or fen";
        return false;
    }
    if (i < words.size() && words[i] != "moves") {
        why = "expected moves, not " + shown(words[i], 16);
        return false;
    }

    position_snapshot previous;
    save_position(previous);
    const auto refuse = [&](const std::string& reason) {
        restore_position(previous);
        refresh_root_moves();
        why = reason;
        return false;
    };
    if (!read_playable_position(fen.c_str())) return refuse("not a position the engine can play");
    // A FEN without its move counters starts counting at move 1.
    if (full_move_number < 1) full_move_number = 1;
    refresh_root_moves();
    for (++i; i < words.size(); ++i) {
        std::string reason;
        if (!play(words[i], reason)) return refuse(reason);
    }
    return true;
}
