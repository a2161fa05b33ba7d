// The game around the command loop: the opponent's moves, the engine's moves, the
// end of the game, and "go", "hint", "undo" and "remove".
#include <cstdio>

#include "display/util.h"
#include "frontend/common/root_moves.h"
#include "frontend/frontend.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

bool game_has_room() { return hply < GAME_HISTORY_LIMIT; }

void print_result() {
    if (has_legal_move()) return;
    if (!in_check(side)) std::printf("1/2-1/2 {Stalemate}\n");
    else if (side == BLACK) std::printf("1-0 {White mates}\n");
    else std::printf("0-1 {Black mates}\n");
}

bool user_move(const char* line) { return play_opponent_move(parse_move(line), true); }

bool play_opponent_move(int index, bool announce_result) {
    if (position_refused || !game_has_room() || index < 0) return false;
    if (!make_move(move_list[index])) return false;
    refresh_root_moves();
    if (announce_result) print_result();
    return true;
}

// The engine plays only a position it accepted and only while the history has room
// for a search; otherwise, and when it has no legal move, it stops playing.
bool engine_may_search() {
    if (position_refused || !game_has_room()) {
        engine_side = NO_SIDE;
        return false;
    }
    return true;
}

void play_searched_move(bool lower_case_promotion) {
    const move_rec chosen = move_to_play();
    if (no_move(chosen) || !make_move(chosen)) {
        engine_side = NO_SIDE;
        refresh_root_moves();
        return;
    }
    char text[6];
    text[4] = '\0';
    move_text(chosen, lower_case_promotion, text);
    std::printf("move %s\n", text);
    refresh_root_moves();
    print_result();
}

void engine_turn() {
    if (!engine_may_search()) return;
    think();
    play_searched_move(false);
}

void go_command() { engine_side = side; }

void hint_command() {
    if (position_refused || !game_has_room()) return;
    think();
    const move_rec hint = move_to_play();
    // The search reorders the root list; put it back in generation order.
    refresh_root_moves();
    if (no_move(hint)) return;
    char text[6];
    text[4] = '\0';
    move_text(hint, false, text);
    std::printf("Hint: %s\n", text);
}

void undo_command() {
    if (position_refused || hply == 0) return;
    take_back();
    refresh_root_moves();
}

void remove_command() {
    if (position_refused || hply < 2) return;
    take_back();
    take_back();
    refresh_root_moves();
}
