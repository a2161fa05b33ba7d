// Reading and checking a network file.
#include "strong/network/network_file.h"

#include <cstdio>
#include <cstring>

namespace strong {

namespace {

// Turns the bytes of a network file into usable weights, or refuses them with a reason. The checks
// go from the header's length through its fields and the total size to the checksum, each making
// the next one's reads meaningful, and only then are the weights decoded. The range check needs
// decoded weights, so a refusal there leaves the output already overwritten.
constexpr unsigned char MAGIC[4] = {'R', 'K', 'N', 'N'};

// Assembled byte by byte, so neither the host's byte order nor the alignment of the address
// matters.
std::uint32_t read_u32(const unsigned char* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

std::int16_t read_i16(const unsigned char* at) {
    // Going through uint16_t restores the sign: bytes FF FF give 65535, which becomes -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

// One header field that must hold one value.
bool field_is(const unsigned char* header, std::size_t offset, std::uint32_t wanted, const char* name,
              std::string& why) {
    const std::uint32_t value = read_u32(header + offset);
    if (value == wanted) return true;
    why = std::string(name) + " " + std::to_string(value) + ", this engine reads " + std::to_string(wanted);
    return false;
}

// Takes an int so that the magnitude of -32768, which 16 bits cannot hold, comes out right.
int magnitude(int value) { return value < 0 ? -value : value; }

// The weights keep every accumulator and every product of the output in 16 bits.
bool weights_in_range(const network& net, std::string& why) {
    for (int unit = 0; unit < NETWORK_HIDDEN; ++unit) {
        int largest = 0;
        for (int feature = 0; feature < NETWORK_INPUTS; ++feature) {
            const int weight = magnitude(net.feature_weights[feature][unit]);
            if (weight > largest) largest = weight;
        }
        // The worst case is every piece adding the unit's largest weight with the bias's sign: a
        // bias of 767 with a largest weight of 1000 gives 32767 and passes, a bias of 768 is
        // refused.
        if (magnitude(net.feature_bias[unit]) + MOST_PIECES_ON_BOARD * largest > INT16_MAX) {
            why = "the first layer's weights of unit " + std::to_string(unit) + " could overflow its accumulator";
            return false;
        }
    }
    for (int i = 0; i < 2 * NETWORK_HIDDEN; ++i) {
        // At the limit a product is 255 * 127 = 32385, still within 16 bits.
        if (magnitude(net.output_weights[i]) > NETWORK_OUTPUT_WEIGHT_LIMIT) {
            why = "output weight " + std::to_string(i) + " is " + std::to_string(net.output_weights[i]) +
                  ", beyond +-" + std::to_string(NETWORK_OUTPUT_WEIGHT_LIMIT);
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t fnv1a(const unsigned char* bytes, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        // The unsigned product wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    return hash;
}

bool read_network(const unsigned char* bytes, std::size_t size, network& out, std::string& why) {
    // Must come first, since the field reads below reach up to byte 39.
    if (size < NETWORK_HEADER_BYTES) {
        why = "truncated (" + std::to_string(size) + " bytes, shorter than the header)";
        return false;
    }
    if (std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0) {
        why = "not a network file (no RKNN magic)";
        return false;
    }
    // The chain stops at the first mismatch, so the reason names that field.
    if (!field_is(bytes, 4, NETWORK_FILE_VERSION, "version", why) ||
        !field_is(bytes, 8, NETWORK_INPUTS, "inputs", why) || !field_is(bytes, 12, NETWORK_HIDDEN, "hidden", why) ||
        !field_is(bytes, 16, NETWORK_ACTIVATION_SQUARED_CLIPPED_RELU, "activation", why) ||
        !field_is(bytes, 20, NETWORK_QA, "qa", why) || !field_is(bytes, 24, NETWORK_QB, "qb", why) ||
        !field_is(bytes, 32, NETWORK_PAYLOAD_BYTES, "payload size", why))
        return false;
    const std::uint32_t scale = read_u32(bytes + 28);
    if (scale == 0 || scale > NETWORK_SCALE_LIMIT) {
        why = "scale " + std::to_string(scale) + " outside 1.." + std::to_string(NETWORK_SCALE_LIMIT);
        return false;
    }
    // Has to precede the checksum, which reads the full payload length whatever the real size is.
    if (size != NETWORK_FILE_BYTES) {
        why = size < NETWORK_FILE_BYTES ? "truncated (" + std::to_string(size) + " bytes of " +
                                              std::to_string(NETWORK_FILE_BYTES) + ")"
                                        : "too long (a network file has " + std::to_string(NETWORK_FILE_BYTES) +
                                              " bytes)";
        return false;
    }
    const unsigned char* payload = bytes + NETWORK_HEADER_BYTES;
    const std::uint32_t stated = read_u32(bytes + 36);
    const std::uint32_t actual = fnv1a(payload, NETWORK_PAYLOAD_BYTES);
    if (stated != actual) {
        why = "checksum mismatch (file says " + hex(stated) + ", contents give " + hex(actual) + ")";
        return false;
    }

    const unsigned char* at = payload;
    // The file keeps the struct's order: all 256 weights of one feature, then the next feature's,
    // so a plain walk fills the columns.
    for (auto& column : out.feature_weights)
        for (std::int16_t& weight : column) {
            weight = read_i16(at);
            at += 2;
        }
    for (std::int16_t& bias : out.feature_bias) {
        bias = read_i16(at);
        at += 2;
    }
    for (std::int16_t& weight : out.output_weights) {
        weight = read_i16(at);
        at += 2;
    }
    // Four bytes remain here, the last of the payload; the cast restores a negative bias.
    out.output_bias = static_cast<std::int32_t>(read_u32(at));
    out.scale = scale;
    return weights_in_range(out, why);
}

}  // namespace strong
