// The game around the command loop: the opponent's moves, the engine's moves, the
// end of the game, and "go", "hint", "undo" and "remove".
#include <cinttypes>
#include <cstdio>

#include "display/util.h"
#include "frontend/common/root_moves.h"
#include "frontend/common/time_plan.h"
#include "frontend/frontend.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

namespace {

std::int64_t version1_started = 0;

// "  3    25     1       812 e2e4 e7e5 g1f3 ": depth, score, whole seconds, nodes.
bool print_search_line(const search_result& result) {
    const search_line& best = result.lines[0];
    std::printf("%3d %5d %5d %9" PRIu64 " ", result.depth, best.score, static_cast<int>(getTime() - version1_started),
                result.nodes);
    showLine(best.moves, best.length);
    return true;
}

}  // namespace

void think_in_version1() {
    search_request request;
    request.plan.depth = max_depth;
    // The loop's clock runs in the loop alone: a search made outside it (a test's)
    // has no time limit.
    request.whole_second_clock = mode == MODE_COMMAND_LOOP;
    request.whole_seconds = max_time;
    request.after_depth = print_search_line;
    version1_started = getTime();
    current_style().think(request, last_result);
}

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
    const move_rec chosen = last_result.best;
    if (no_move(chosen) || !make_move(chosen)) {
        engine_side = NO_SIDE;
        refresh_root_moves();
        return;
    }
    char text[6];
    text[4] = '\0';
    move_text(chosen, lower_case_promotion, text);
    // xboard writes castling in Chess960 as O-O and O-O-O.
    if (chess960 && chosen.castle != 0) std::printf("move %s\n", chosen.castle == CASTLE_KINGSIDE ? "O-O" : "O-O-O");
    else std::printf("move %s\n", text);
    refresh_root_moves();
    print_result();
}

void engine_turn() {
    if (!engine_may_search()) return;
    think_in_version1();
    play_searched_move(false);
}

void go_command() { engine_side = side; }

void hint_command() {
    if (position_refused || !game_has_room()) return;
    think_in_version1();
    const move_rec hint = last_result.best;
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
