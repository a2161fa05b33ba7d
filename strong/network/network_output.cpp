// The output neuron, with AVX2 and without.
#include "strong/network/network_output.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ROOKERY_AVX2_PATH 1
#endif

namespace strong {

namespace {

// Bounding the value at NETWORK_QA is what lets the caller multiply it by a weight in 16 bits.
inline int clipped(int value) { return value < 0 ? 0 : value > NETWORK_QA ? NETWORK_QA : value; }

// Plain-loop twin of weighted_sum_avx2. The first NETWORK_HIDDEN weights belong to `own` and the
// next to `other`, so swapping the two pointers changes the result.
std::int64_t weighted_sum_portable(const std::int16_t* own, const std::int16_t* other, const std::int16_t* weights) {
    std::int64_t total = 0;
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* values = half == 0 ? own : other;
        const std::int16_t* w = weights + half * NETWORK_HIDDEN;
        for (int i = 0; i < NETWORK_HIDDEN; ++i) {
            const int c = clipped(values[i]);
            // The largest product is 127 * 255 = 32385, under the 16-bit limit of 32767; a weight
            // of 129 would give 32895 and wrap.
            const auto product = static_cast<std::int16_t>(c * w[i]);  // fits: |w| <= 127, c <= 255
            total += static_cast<std::int64_t>(product) * c;
        }
    }
    return total;
}

#ifdef ROOKERY_AVX2_PATH
// Eight 32-bit lanes, each summing two products per step of 16 values: 32 steps over
// both halves make 64 products a lane, each at most 127 * 255 * 255, well inside 32
// bits.
__attribute__((target("avx2"))) std::int64_t weighted_sum_avx2(const std::int16_t* own, const std::int16_t* other,
                                                               const std::int16_t* weights) {
    // Counts 16-bit values per register. NETWORK_HIDDEN must be a multiple of it, or the last step
    // would read past the half.
    constexpr int LANES = 16;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ceiling = _mm256_set1_epi16(NETWORK_QA);
    __m256i sum = _mm256_setzero_si256();
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* values = half == 0 ? own : other;
        const std::int16_t* w = weights + half * NETWORK_HIDDEN;
        for (int i = 0; i < NETWORK_HIDDEN; i += LANES) {
            // The aligned load needs `values + i` on a 32-byte boundary and may fault otherwise;
            // the same goes for the weights below.
            __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(values + i));
            c = _mm256_min_epi16(_mm256_max_epi16(c, zero), ceiling);
            const __m256i product = _mm256_mullo_epi16(c, _mm256_load_si256(reinterpret_cast<const __m256i*>(w + i)));
            // The second factor c comes in here: madd widens to 32 bits and adds neighbouring
            // pairs, so 16 products land in eight lanes.
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(product, c));
        }
    }
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
    std::int64_t total = 0;
    // Added in 64 bits because eight lanes of up to 528,523,200 could together pass the 32-bit
    // limit.
    for (const std::int32_t lane : lanes) total += lane;
    return total;
}
#endif

}  // namespace

int network_output(const accumulator& acc, int side_to_move, const network& net, [[maybe_unused]] vector_path path) {
    const std::int16_t* own = acc.values[side_to_move];
    const std::int16_t* other = acc.values[1 - side_to_move];
    std::int64_t total = 0;
#ifdef ROOKERY_AVX2_PATH
    if (path == vector_path::avx2) total = weighted_sum_avx2(own, other, net.output_weights);
    else
#endif
        total = weighted_sum_portable(own, other, net.output_weights);
    total += net.output_bias;
    constexpr std::int64_t DIVISOR = std::int64_t{NETWORK_QA} * NETWORK_QA * NETWORK_QB;
    // Multiplying by the scale before dividing keeps the fraction that dividing first would throw
    // away.
    return static_cast<int>(total * net.scale / DIVISOR);
}

}  // namespace strong
