// Draws by the rules along the searched line: a position repeated since the last
// capture or pawn move (once within the line, or for the third time counting the
// game's moves before the root); the fifty-move rule; material that cannot mate.
#include "strong/search_thread.h"

namespace strong {

namespace {

// Far past the fifty-move rule, and far from overflowing as the line adds to it.
constexpr std::int32_t CLOCK_CAP = 1 << 20;
constexpr std::int32_t FIFTY_MOVE_PLIES = 100;

// Whether the position is drawn by repetition, looking back at even distances within
// the plies since the last capture, pawn move or null move. An earlier occurrence
// inside the searched line (at the root or after it) draws at once: the side that
// repeated can repeat again. Occurrences in the game before the root draw only at
// the third occurrence, as the rules count them, so that a line does not count on a
// repetition the opponent may still step out of. The records hold the positions
// before their moves, with their keys, which tell castling rights and en-passant
// squares apart; no null move lies within the reach, so the record `back` plies back
// is the line's position at ply - back.
bool repeated(const position& pos, int reach) {
    if (reach > pos.hply) reach = pos.hply;
    int before_root = 0;
    for (int back = 2; back <= reach; back += 2) {
        if (pos.history[pos.hply - back].key != pos.key) continue;
        if (back <= pos.ply || ++before_root == 2) return true;
    }
    return false;
}

}  // namespace

bool search_thread::any_legal_move() {
    generate_moves();
    for (int i = first_move[pos.ply]; i < first_move[pos.ply + 1]; ++i) {
        if (make_move(pos, move_list[i])) {
            take_back(pos);
            return true;
        }
    }
    return false;
}

void search_thread::start_line_clock() {
    const std::int32_t clock = current_half_move_clock(pos);
    line_clock[0] = clock < 0 ? 0 : clock > CLOCK_CAP ? CLOCK_CAP : clock;
}

void search_thread::advance_line_clock(bool after_null_move) {
    const int ply = pos.ply;
    if (after_null_move || irreversible(pos.history[pos.hply - 1])) line_clock[ply] = 0;
    else line_clock[ply] = line_clock[ply - 1] + 1;
}

bool search_thread::drawn_by_rule(bool in_check) {
    if (insufficient_material(pos)) return true;
    // Checkmate outranks the fifty-move rule, but a line with no room left to
    // generate moves cannot tell: it is scored as the position stands.
    if (line_clock[pos.ply] >= FIFTY_MOVE_PLIES) return !in_check || (!line_is_full() && any_legal_move());
    return repeated(pos, line_clock[pos.ply]);
}

}  // namespace strong
