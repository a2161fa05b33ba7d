// Draws by the rules along the searched line: a position repeated since the last
// capture or pawn move, counting the game's moves before the root; the fifty-move
// rule; material that cannot mate.
#include "strong/strong.h"

namespace strong {

std::int32_t line_clock[MAX_PLY + 1];

namespace {

// Far past the fifty-move rule, and far from overflowing as the line adds to it.
constexpr std::int32_t CLOCK_CAP = 1 << 20;
constexpr std::int32_t FIFTY_MOVE_PLIES = 100;

// Whether the position repeats one at an even distance back in the history, within
// the plies since the last capture, pawn move or null move. The records hold the
// positions before their moves; castling rights, which the hash leaves out, only
// ever shrink, so the first record with other rights ends the search.
bool repeated() {
    const int reach = line_clock[ply] < hply ? line_clock[ply] : hply;
    for (int back = 2; back <= reach; back += 2) {
        const hist_rec& record = move_hist_list[hply - back];
        if (record.board_status != board_status) return false;
        if (record.hash == hash) return true;
    }
    return false;
}

bool any_legal_move() {
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (make_move(move_list[i])) {
            take_back();
            return true;
        }
    }
    return false;
}

}  // namespace

void start_line_clock() {
    const std::int32_t clock = current_half_move_clock();
    line_clock[0] = clock < 0 ? 0 : clock > CLOCK_CAP ? CLOCK_CAP : clock;
}

void advance_line_clock(bool after_null_move) {
    if (after_null_move || irreversible(move_hist_list[hply - 1])) line_clock[ply] = 0;
    else line_clock[ply] = line_clock[ply - 1] + 1;
}

bool drawn_by_rule(bool in_check) {
    if (insufficient_material()) return true;
    // Checkmate outranks the fifty-move rule, but a line with no room left to
    // generate moves cannot tell: it is scored as the position stands.
    if (line_clock[ply] >= FIFTY_MOVE_PLIES) return !in_check || (!line_is_full() && any_legal_move());
    return repeated();
}

}  // namespace strong
