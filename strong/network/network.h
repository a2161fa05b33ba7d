// The Strong style's network: (768 -> 256) x 2 -> 1, a perspective network with a
// squared clipped ReLU. Each side's view of the board has 768 inputs (colour, kind,
// square); the first layer sums the columns of the pieces on the board (the
// accumulator, kept per side and updated by each move), and one output neuron reads
// both sides' accumulators, the side to move's first.
//   network_file.cpp       the file format: reading and checking a network file
//   network_store.cpp      the network in force, the one object that owns it
//   embedded_network.S     the default network, built into the binary
//   accumulator.cpp        the accumulator of a position and its update by a move
//   accumulator_stack.cpp  one accumulator per ply of a search thread's line
//   network_output.cpp     the output neuron, with AVX2 and without
//   network_evaluation.cpp the Strong style's score from the network
//   evaluation_choice.cpp  which evaluation the Strong style uses
#pragma once

#include <cstdint>

namespace strong {

constexpr int NETWORK_INPUTS = 768;
constexpr int NETWORK_HIDDEN = 256;        // per perspective
constexpr int NETWORK_QA = 255;            // first layer: weights and biases times QA
constexpr int NETWORK_QB = 64;             // output layer: weights times QB
// The output layer's weights stay within this, so that a clipped activation (at
// most QA) times a weight fits 16 bits.
constexpr int NETWORK_OUTPUT_WEIGHT_LIMIT = 127;
// No position has more pieces than this, which bounds what an accumulator can sum.
constexpr int MOST_PIECES_ON_BOARD = 32;

// The quantised weights. Every network in use satisfies, per hidden unit, |bias| +
// 32 * (largest |feature weight|) <= 32767 and |output weight| <= 127 (the loader
// refuses any other), so no accumulator leaves int16 and the output's products fit.
struct network {
    // Feature-major: the NETWORK_HIDDEN weights of a feature are one column.
    alignas(64) std::int16_t feature_weights[NETWORK_INPUTS][NETWORK_HIDDEN];
    alignas(64) std::int16_t feature_bias[NETWORK_HIDDEN];
    // [0, HIDDEN) read the side to move's accumulator, [HIDDEN, 2 HIDDEN) the other's.
    alignas(64) std::int16_t output_weights[2 * NETWORK_HIDDEN];
    std::int32_t output_bias;  // times QA * QA * QB
    std::uint32_t scale;       // centipawns per unit of the float output
};

// The input of a piece of `colour` and `kind` (0 pawn .. 5 king) on `square` (0 a1
// .. 63 h8) as `perspective` sees it: its own pieces first, the board turned for Black.
constexpr int feature_index(int perspective, int colour, int kind, int square) {
    return (colour == perspective ? 0 : 384) + kind * 64 + (perspective == 0 ? square : square ^ 56);
}

}  // namespace strong
