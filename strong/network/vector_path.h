// The two ways the network's arithmetic runs: 256-bit AVX2 vectors where the
// processor has them, plain loops everywhere. Chosen when the program starts, so one
// binary serves both kinds of processor; both give the same integers.
#pragma once

namespace strong {

enum class vector_path { portable, avx2 };

// Whether this processor runs AVX2 instructions.
inline bool avx2_supported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The path the engine takes: AVX2 where the processor has it.
inline const vector_path best_vector_path = avx2_supported() ? vector_path::avx2 : vector_path::portable;

}  // namespace strong
