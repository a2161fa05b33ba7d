// The tables' choice at the root: the moves that keep the root's best verdict, ranked
// by the distance to zeroing, which the search then chooses among and reports a line
// for.
#include <algorithm>

#include "strong/tablebases/tablebases.h"

namespace strong::tablebases {

namespace {

// A move's rank, higher better: first the outcome (won, drawn, lost, the fifty-move
// rule counting as `tables` has it), then the verdict itself (a cursed win is the
// better draw, a blessed loss the better loss), then the distance to zeroing: as near
// as can be in a win, so that the win is made before the fifty moves run out, as far
// as can be in a loss.
struct rank {
    int outcome;
    int result;
    int distance;
    auto operator<=>(const rank&) const = default;
};

int outcome_of(verdict result) {
    const bool fifty = tables.fifty_move_rule();
    switch (result) {
        case verdict::win: return 2;
        case verdict::cursed_win: return fifty ? 1 : 2;
        case verdict::draw: return 1;
        case verdict::blessed_loss: return fifty ? 1 : 0;
        case verdict::loss: return 0;
    }
    return 1;
}

rank rank_of(const root_move_verdict& probed) {
    const int result = static_cast<int>(probed.result);
    const int draw = static_cast<int>(verdict::draw);
    const int distance = result > draw ? -probed.distance_to_zeroing : result < draw ? probed.distance_to_zeroing : 0;
    return {outcome_of(probed.result), result, distance};
}

// The distance a root score is lowered by: far from reaching the evaluation's range.
constexpr int MAX_SHOWN_DISTANCE = 1000;

}  // namespace

root_choice choose_root_moves(position& pos, const move_rec* only, int only_count) {
    const auto allowed = [only, only_count](const move_rec& move) {
        if (only_count == 0) return true;
        for (int k = 0; k < only_count; ++k)
            if (same_move(move, only[k])) return true;
        return false;
    };
    root_choice choice;
    const int largest = tables.largest();
    if (largest == 0 || piece_total(pos) > largest || pos.board_status != 0) return choice;
    root_move_verdict probed[MAX_MOVES_PER_PLY];
    const int count = probe_root_moves(pos, probed);
    if (count <= 0) return choice;
    choice.probed = count;

    bool any = false;
    rank best{};
    for (int i = 0; i < count; ++i) {
        if (!allowed(probed[i].move)) continue;
        const rank r = rank_of(probed[i]);
        if (!any || r > best) best = r;
        any = true;
    }
    for (int i = 0; i < count && choice.count < MAX_ALLOWED_ROOT_MOVES; ++i) {
        if (!allowed(probed[i].move) || rank_of(probed[i]) != best) continue;
        if (choice.count == 0) {
            choice.result = probed[i].result;
            choice.score =
                verdict_score(probed[i].result, std::min(probed[i].distance_to_zeroing, MAX_SHOWN_DISTANCE));
        }
        choice.moves[choice.count++] = probed[i].move;
    }
    return choice;
}

int shown_root_score(const root_choice& choice, int search_score) {
    if (choice.score > 0 && search_score > MATE_THRESHOLD) return search_score;
    if (choice.score < 0 && search_score < -MATE_THRESHOLD) return search_score;
    return choice.score;
}

}  // namespace strong::tablebases
