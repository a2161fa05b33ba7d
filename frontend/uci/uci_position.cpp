// "position": a start position, then the game's moves played on it one by one.
#include <algorithm>
#include <climits>

#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/uci/uci.h"
#include "moves/moves.h"

bool uci_position_refused = false;

namespace {

std::int32_t plus_one(std::int32_t count) { return count < INT32_MAX ? count + 1 : count; }

// The history keeps the moves since the last capture or pawn move, which the search
// needs to know a repeated position, but never more than the fifty-move rule's
// hundred plies: past them every position is a draw whatever came before, and no
// game is too long for the history.
constexpr int HISTORY_KEPT = 100;

// Plays one move of the list. After a capture or a pawn move, and once the history
// holds HISTORY_KEPT moves, the position reached becomes the start of the history.
bool play(const std::string& text, std::string& why) {
    if (!well_formed_move(text)) {
        why = "malformed move " + shown(text, 16);
        return false;
    }
    const int index = find_coordinate_move(text);
    if (index < 0) {
        why = "illegal move " + text;
        return false;
    }
    if (!make_move(move_list[index])) {
        why = "illegal move " + text;
        return false;
    }
    if (side == WHITE) full_move_number = plus_one(full_move_number);
    if (irreversible(move_hist_list[hply - 1]) || hply >= HISTORY_KEPT) forget_history();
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

    // The moves played on the new position overwrite the history's records: a refusal
    // puts back those of the position that stays.
    position_snapshot previous;
    save_position(previous);
    static hist_rec previous_history[MOVE_HISTORY_SIZE];
    std::copy(move_hist_list, move_hist_list + previous.hply, previous_history);
    const auto refuse = [&](const std::string& reason) {
        restore_position(previous);
        std::copy(previous_history, previous_history + previous.hply, move_hist_list);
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
