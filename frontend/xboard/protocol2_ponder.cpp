// Pondering in protocol 2: after its move the engine searches, on the opponent's time,
// the position after the reply it expects; the expected move makes that search the
// engine's own, anything else ends it.
#include <string>
#include <vector>

#include "frontend/common/root_moves.h"
#include "frontend/common/search_report.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/protocol2_running_search.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

bool pondering_on = false;

namespace {

// The reply the engine expects to its last move, to ponder on (no move: none), and the
// position that move left, where it is a legal reply; and, for a ponder search whose
// expected move came, when it came (milliseconds into the search).
move_rec expected_move{};
std::uint32_t expected_move_position_hash = 0;
int expected_move_position_hply = -1;
std::int64_t expected_move_came_ms = 0;

// Where the ponder search has nothing left to do (its depth reached, a mate proved):
// waits for the expected move, or for a line that ends the ponder search.
void wait_while_pondering() {
    while (running.kind == search_kind::ponder && !running.ended_by_input) {
        if (examine_search_input(judge_search_line, true) == search_news::event) take_expected_move();
        else note_search_ended();
    }
}

}  // namespace

// Pondering answers at once what needs neither the position nor a search of its own
// ("ping", the clocks, "post", "hint" with the move it ponders on, the lines that
// change nothing), takes the expected move as the search's own (an event), and stops
// for anything else: the loop handles it in the position before the expected move.
line_use judge_ponder_line(const std::string& word, const input_line& line) {
    const std::vector<std::string> words = words_of(line.text);
    if (word == "ping") {
        pong(words);
        return line_use::dropped;
    }
    if ((word == "time" || word == "otim") && time_command(words, word == "time")) return line_use::dropped;
    if (word == "post" || word == "nopost") {
        thinking_output = word == "post";
        return line_use::dropped;
    }
    if (word == "hint") {
        print_hint(expected_move);
        return line_use::dropped;
    }
    if (word == "hard" || word == "." || is_accepted_without_effect(word)) return line_use::dropped;
    const std::string& move = word == "usermove" && words.size() > 1 ? words[1] : word;
    return move == coordinate_text(expected_move) ? line_use::event : line_use::ends_search_kept;
}

// Under the engine's clock from now, as it stands after the "time" sent with the move.
void take_expected_move() {
    running.kind = search_kind::engine_move;
    expected_move_came_ms = search_elapsed_ms();
    go_request request = clock_request(true);
    request.ponder = true;
    running.request.plan = plan_from(plan_search(request, side), expected_move_came_ms);
    running.request.pondering = false;
}

// The reply is played out to see that it leaves the engine a search to make: a move of
// its own, and room in the game.
void expect_reply(const move_rec& reply) {
    expected_move = move_rec{};
    if (no_move(reply) || engine_side == NO_SIDE || side == engine_side || !make_move(reply)) return;
    refresh_root_moves();
    const bool searchable = game_has_room() && has_legal_move();
    take_back();
    refresh_root_moves();
    if (!searchable) return;
    expected_move = reply;
    expected_move_position_hash = hash;
    expected_move_position_hply = hply;
}

bool ponder_due() {
    return pondering_on && !analysing && engine_side != NO_SIDE && side != engine_side && !position_refused &&
           !no_move(expected_move) && hash == expected_move_position_hash && hply == expected_move_position_hply;
}

bool protocol2_ponder() {
    if (!ponder_due() || !make_move(expected_move)) {
        expected_move = move_rec{};
        return false;
    }
    // No time limit until the expected move comes; a depth limit holds.
    go_request request;
    request.infinite = true;
    request.depth = clock_request(true).depth;
    run_search(search_kind::ponder, request);
    wait_while_pondering();
    if (running.kind == search_kind::ponder) {
        // Another line came: the position goes back to the one before the expected
        // move, for the loop to handle the line in.
        take_back();
        refresh_root_moves();
        return true;
    }
    // The expected move came, and stands as the opponent's move.
    if (running.ended_by_input) return true;
    play_engine_move(search_elapsed_ms() - expected_move_came_ms);
    return false;
}
