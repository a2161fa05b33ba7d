// The default network's file, built into the binary (embedded_network.S).
#pragma once

#include <cstddef>

extern "C" {
extern const unsigned char rookery_embedded_network[];
extern const unsigned char rookery_embedded_network_end[];
}

namespace strong {

inline const unsigned char* embedded_network_bytes() { return rookery_embedded_network; }
inline std::size_t embedded_network_size() {
    return static_cast<std::size_t>(rookery_embedded_network_end - rookery_embedded_network);
}

}  // namespace strong
