// The training-positions file: its header and its 32-byte records.
#include <algorithm>
#include <cstring>

#include "moves/position_moves.h"
#include "strong/datagen/datagen.h"

namespace datagen {

namespace {

// The file's kinds: pawn, knight, bishop, rook, queen, king.
constexpr int KINDS = 6;
constexpr int KING_NIBBLE_KIND = 5;
constexpr int PAWN_NIBBLE_KIND = 0;

// The file's kind of a piece code's magnitude.
int file_kind(int magnitude) {
    // These numbers are part of the file format, so they can't follow a change in the in-memory
    // piece codes; the two nibble constants above have to agree with them.
    switch (magnitude) {
        case PAWN: return 0;
        case KNIGHT: return 1;
        case BISHOP: return 2;
        case ROOK: return 3;
        case QUEEN: return 4;
        default: return 5;  // KING
    }
}

// Shifts, not a memory copy, fix the low byte first whatever the machine's own byte order.
void put16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>(value >> 8);
}
void put32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}
std::uint16_t get16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }
std::uint32_t get32(const unsigned char* at) {
    std::uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}
std::uint64_t get64(const unsigned char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

}  // namespace

void write_header(unsigned char (&header)[HEADER_BYTES]) {
    std::memcpy(header, FILE_MAGIC, sizeof FILE_MAGIC);
    put32(header + 8, FILE_VERSION);
    put32(header + 12, RECORD_BYTES);
}

// Reads all 16 bytes, so the caller must have that many; another version or record size is
// refused.
bool header_is_valid(const unsigned char* header) {
    return std::memcmp(header, FILE_MAGIC, sizeof FILE_MAGIC) == 0 && get32(header + 8) == FILE_VERSION &&
           get32(header + 12) == RECORD_BYTES;
}

// Bytes 0-7 hold the occupancy bits, 8-23 the piece nibbles in square order, 24-25 the score, 26
// the result, 27 the side, 28 the half-move clock, 29 zero, 30-31 the full-move number.
record encode(const position& pos, int white_score) {
    record kept{};
    unsigned char* bytes = kept.bytes;
    std::uint64_t occupancy = 0;
    int nibble = 0;
    for (int square = 0; square < 64; ++square) {
        // The board has 16 slots to a rank, the file 8 squares: e4 is square 28, rank 3 and file 4
        // from zero, so slot 52.
        const int slot = (square / 8) * 16 + square % 8;
        const int code = pos.board[slot]->type;
        if (code == EMPTY) continue;
        occupancy |= std::uint64_t{1} << square;
        const int colour = code > 0 ? 0 : 1;
        // The first piece of a pair takes the low half of the byte: a white rook on a1 (3) and
        // knight on b1 (1) give 0x13.
        const int value = colour * 8 + file_kind(code > 0 ? code : -code);
        // A playable position has at most 32 pieces; the test keeps a wrong one from
        // writing past the 16 bytes.
        if (nibble < 32) bytes[8 + nibble / 2] |= static_cast<unsigned char>(nibble % 2 == 0 ? value : value << 4);
        ++nibble;
    }
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>((occupancy >> (8 * i)) & 0xff);
    const int score = std::clamp(white_score, -32000, 32000);
    // Negative scores are stored in two's complement: -150 becomes 0xFF6A, written as 6A FF.
    put16(bytes + 24, static_cast<std::uint16_t>(static_cast<std::int16_t>(score)));
    // Holds the place until the game ends and set_result overwrites it.
    bytes[26] = DRAWN;
    bytes[27] = static_cast<unsigned char>(pos.side == WHITE ? 0 : 1);
    bytes[28] = static_cast<unsigned char>(std::clamp(current_half_move_clock(pos), 0, 255));
    bytes[29] = 0;
    put16(bytes + 30, static_cast<std::uint16_t>(std::clamp(pos.full_move_number, 1, 65535)));
    return kept;
}

void set_result(record& kept, std::uint8_t result) { kept.bytes[26] = result; }

// Checks nothing: the nth occupied square takes the nth nibble, and occupied squares past the 32nd
// come out as empty. record_fault does the judging.
decoded_record decode(const record& kept) {
    decoded_record out{};
    const unsigned char* bytes = kept.bytes;
    const std::uint64_t occupancy = get64(bytes);
    int nibble = 0;
    for (int square = 0; square < 64; ++square) {
        out.squares[square] = -1;
        if ((occupancy >> square & 1) == 0) continue;
        if (nibble < 32) {
            const unsigned char pair = bytes[8 + nibble / 2];
            out.squares[square] = nibble % 2 == 0 ? pair & 0x0f : pair >> 4;
        }
        ++nibble;
    }
    // The signed 16-bit cast brings back the sign before widening to int.
    out.score = static_cast<std::int16_t>(get16(bytes + 24));
    out.result = bytes[26];
    out.side_to_move = bytes[27];
    out.half_move_clock = bytes[28];
    out.reserved = bytes[29];
    out.full_move_number = get16(bytes + 30);
    return out;
}

std::string record_fault(const record& kept) {
    const std::uint64_t occupancy = get64(kept.bytes);
    const int occupied = __builtin_popcountll(occupancy);
    if (occupied > 32) return "more than 32 pieces";
    // Pieces fill the nibbles from the front, so the piece count is the index of the first unused
    // one; with 31 pieces only the high half of byte 23 must be zero.
    for (int nibble = occupied; nibble < 32; ++nibble) {
        const unsigned char pair = kept.bytes[8 + nibble / 2];
        if ((nibble % 2 == 0 ? pair & 0x0f : pair >> 4) != 0) return "an unused nibble is not 0";
    }
    const decoded_record fields = decode(kept);
    int kings[2] = {0, 0};
    int pieces[2] = {0, 0};
    for (int square = 0; square < 64; ++square) {
        const int value = fields.squares[square];
        if (value < 0) continue;
        // A nibble is at most 15, so the colour is 0 or 1 and stays inside both arrays.
        const int colour = value / 8;
        const int kind = value % 8;
        // Kinds 6 and 7 are left over in three bits, so nibbles 6, 7, 14 and 15 are refused.
        if (kind >= KINDS) return "a nibble names no piece";
        ++pieces[colour];
        if (kind == KING_NIBBLE_KIND) ++kings[colour];
        if (kind == PAWN_NIBBLE_KIND && (square < 8 || square >= 56)) return "a pawn on the first or last rank";
    }
    if (kings[0] != 1 || kings[1] != 1) return "not one king of each colour";
    if (pieces[0] > 16 || pieces[1] > 16) return "more than 16 pieces of a colour";
    // Sixteen bits reach from -32768 to 32767, beyond the clamp in encode.
    if (fields.score < -32000 || fields.score > 32000) return "a score out of range";
    if (fields.result > 2) return "a result out of range";
    if (fields.side_to_move > 1) return "a side to move out of range";
    if (fields.reserved != 0) return "the reserved byte is not 0";
    if (fields.full_move_number < 1) return "a full-move number of 0";
    return "";
}

}  // namespace datagen
