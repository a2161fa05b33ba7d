// The probe inside the search: a line that a capture or a pawn move has brought into
// the tables ends there with the tables' verdict. Only such positions are probed:
// their half-move clock is 0, which the win/draw/loss tables assume, and the search
// reaches few of them, each the first of its kind along the line.
#include "strong/tablebases/tablebases.h"

namespace strong::tablebases {

namespace {

// Whether the last move of the position's history is a capture or a pawn move played
// by the side not to move now: a null move after it (which makes no record) hands the
// turn back to its player, and then the position was not reached by that move.
bool reached_by_zeroing_move(const position& pos) {
    if (pos.hply < 1) return false;
    const hist_rec& last = pos.history[pos.hply - 1];
    const int mover = last.moved > 0 ? WHITE : BLACK;
    return mover == 1 - pos.side && irreversible(last);
}

}  // namespace

int verdict_score(verdict result, int distance) {
    const bool fifty = tables.fifty_move_rule();
    switch (result) {
        case verdict::win: return TABLE_WIN_SCORE - distance;
        case verdict::cursed_win: return fifty ? 0 : TABLE_WIN_SCORE - distance;
        case verdict::draw: return 0;
        case verdict::blessed_loss: return fifty ? 0 : -(TABLE_WIN_SCORE - distance);
        case verdict::loss: return -(TABLE_WIN_SCORE - distance);
    }
    return 0;
}

bool probe_in_search(const position& pos, int depth, int& score) {
    const int largest = tables.largest();
    if (largest == 0 || piece_total(pos) > largest || depth < tables.probe_depth() || pos.board_status != 0 ||
        pos.ply < 1 || !reached_by_zeroing_move(pos))
        return false;
    verdict result = verdict::draw;
    if (!probe_verdict(pos, result)) return false;
    score = verdict_score(result, pos.ply);
    return true;
}

}  // namespace strong::tablebases
