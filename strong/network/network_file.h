// The network file: a 40-byte header (magic "RKNN", version, the architecture, the
// scale, the payload's size and its FNV-1a checksum), then the quantised weights,
// all little-endian. The same bytes are the embedded default network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "strong/network/network.h"

namespace strong {

constexpr std::uint32_t NETWORK_FILE_VERSION = 1;
constexpr std::uint32_t NETWORK_ACTIVATION_SQUARED_CLIPPED_RELU = 1;
constexpr std::size_t NETWORK_HEADER_BYTES = 40;
constexpr std::size_t NETWORK_PAYLOAD_BYTES =
    2 * (NETWORK_INPUTS * NETWORK_HIDDEN + NETWORK_HIDDEN + 2 * NETWORK_HIDDEN) + 4;
constexpr std::size_t NETWORK_FILE_BYTES = NETWORK_HEADER_BYTES + NETWORK_PAYLOAD_BYTES;
// The largest scale a file may give: larger ones could overflow the output's sum.
constexpr std::uint32_t NETWORK_SCALE_LIMIT = 100000;

// FNV-1a, 32 bits, of the bytes.
std::uint32_t fnv1a(const unsigned char* bytes, std::size_t size);

// Reads a whole network file's bytes into `out`. False, with the reason in `why` and
// `out` in an unspecified state, when they are not a network this engine can use:
// short or long, another magic word, version or architecture, a checksum that
// disagrees, a scale of 0 or above NETWORK_SCALE_LIMIT, or weights that could carry
// an accumulator or a product outside 16 bits.
bool read_network(const unsigned char* bytes, std::size_t size, network& out, std::string& why);

}  // namespace strong
