// The game around the command loop: the opponent's moves, the engine's moves, the
// end of the game, and "go", "hint", "undo" and "remove".
#include <cstdio>

#include "display/util.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The game may go on only while a search from it has room in the move history.
bool history_has_room() { return hply < GAME_HISTORY_LIMIT; }

}  // namespace

void refresh_root_moves() {
    ply = 0;
    generate_moves();
}

int parse_move(const char* line) {
    // Each test stops at the line's end, so a short line is never read past.
    if (!is_file(line[0]) || !is_digit(line[1]) || !is_file(line[2]) || !is_digit(line[3])) return -1;
    const int from = convertAlgy(line[1], line[0]);
    const int to = convertAlgy(line[3], line[2]);
    for (int i = 0; i < first_move[1]; ++i) {
        if (move_list[i].from != from || move_list[i].to != to) continue;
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

bool has_legal_move() {
    for (int i = 0; i < first_move[1]; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            return true;
        }
    }
    return false;
}

void print_result() {
    if (has_legal_move()) return;
    if (!in_check(side)) std::printf("1/2-1/2 {Stalemate}\n");
    else if (side == BLACK) std::printf("1-0 {White mates}\n");
    else std::printf("0-1 {Black mates}\n");
}

bool user_move(const char* line) {
    if (position_refused || !history_has_room()) return false;
    const int i = parse_move(line);
    if (i < 0) return false;
    if (!make_move(move_list[i])) return false;
    refresh_root_moves();
    print_result();
    return true;
}

// The engine plays only a position it accepted and only while the history has room
// for a search; otherwise, and when it has no legal move, it stops playing.
void engine_turn() {
    if (position_refused || !history_has_room()) {
        engine_side = NO_SIDE;
        return;
    }
    think();
    const move_rec chosen = move_to_play();
    if (no_move(chosen) || !make_move(chosen)) {
        engine_side = NO_SIDE;
        refresh_root_moves();
        return;
    }
    char text[6];
    text[4] = '\0';
    move_text(chosen, false, text);
    std::printf("move %s\n", text);
    refresh_root_moves();
    print_result();
}

void go_command() { engine_side = side; }

void hint_command() {
    if (position_refused || !history_has_room()) return;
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
