// The Strong style's score from the network.
#include "strong/network/network_evaluation.h"

#include "moves/position_moves.h"
#include "strong/network/network_output.h"
#include "strong/network/network_store.h"

namespace strong {

namespace {

// No score of the network's reaches a mate's, whatever the file.
constexpr int NETWORK_SCORE_LIMIT = 20000;

// `raw` is the network's output (side to move's view) of a position whose
// half-move clock is `clock`.
int with_rules_knowledge(const position& pos, int raw, int clock) {
    int score = raw < -NETWORK_SCORE_LIMIT ? -NETWORK_SCORE_LIMIT : raw > NETWORK_SCORE_LIMIT ? NETWORK_SCORE_LIMIT : raw;
    material_count material{};
    for (int colour = WHITE; colour <= BLACK; ++colour)
        for (int i = 0; i < pos.piece_count[colour]; ++i) ++material.pieces[colour][kind_of(pos.pieces[colour][i].type)];
    const int white_view = pos.side == WHITE ? score : -score;
    // material_scale keeps nothing of a score for a side that cannot mate.
    if (material_scale(material, white_view) == 0) return 0;
    int adjusted = white_view + lone_king_score(pos, material);
    const int counted = clock < 100 ? clock : 100;
    adjusted = adjusted * (200 - counted) / 200;
    return pos.side == WHITE ? adjusted : -adjusted;
}

}  // namespace

int network_evaluate(const position& pos, accumulator_stack& stack, score_cache& scores) {
    if (insufficient_material(pos)) return 0;
    score_cache::entry& entry = scores.entries[pos.key & (score_cache::ENTRIES - 1)];
    int raw;
    if (entry.key == pos.key && entry.generation == scores.generation) {
        raw = entry.score;
    } else {
        raw = network_output(stack.current(pos), pos.side, stack.weights());
        entry = {pos.key, scores.generation, raw};
    }
    return with_rules_knowledge(pos, raw, stack.half_move_clock(pos));
}

int network_output_of(const position& pos) {
    const network& net = network_in_force.weights();
    accumulator acc;
    refresh_accumulator(pos, net, acc);
    return network_output(acc, pos.side, net);
}

int network_evaluate(const position& pos) {
    if (insufficient_material(pos)) return 0;
    return with_rules_knowledge(pos, network_output_of(pos), current_half_move_clock(pos));
}

}  // namespace strong
