// The training-positions file's records: what encode writes is what the format says,
// decode reads it back, and record_fault refuses what no game position can be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "moves/moves.h"
#include "position/data.h"
#include "strong/datagen/datagen.h"

namespace {

datagen::record encoded(const char* fen, int white_score) {
    init_hash();
    EXPECT_TRUE(read_playable_position(fen)) << fen;
    return datagen::encode(game, white_score);
}

TEST(PositionsFile, HeaderIsTheFormatsSixteenBytes) {
    unsigned char header[datagen::HEADER_BYTES];
    datagen::write_header(header);
    const unsigned char expected[] = {'R', 'K', 'P', 'O', 'S', 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(header, expected, sizeof expected));
    EXPECT_TRUE(datagen::header_is_valid(header));
    for (std::size_t i = 0; i < sizeof header; ++i) {
        unsigned char changed[datagen::HEADER_BYTES];
        std::memcpy(changed, header, sizeof header);
        changed[i] ^= 1;
        EXPECT_FALSE(datagen::header_is_valid(changed)) << "byte " << i;
    }
}

// The start position's bytes, worked out by hand from the format: ranks 1, 2, 7
// and 8 occupied; white's pieces R N B Q K B N R = kinds 3 1 2 4 5 2 1 3, then eight
// pawns (0), eight black pawns (8), black's pieces (8 + kind).
TEST(PositionsFile, StartPositionBytes) {
    datagen::record kept = encoded(START_FEN, -17);
    datagen::set_result(kept, datagen::WHITE_WON);
    const unsigned char expected[32] = {0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff,
                                        0x13, 0x42, 0x25, 0x31, 0, 0, 0, 0, 0x88, 0x88, 0x88, 0x88,
                                        0x9b, 0xca, 0xad, 0xb9,
                                        0xef, 0xff, 2, 0, 0, 0, 1, 0};
    for (int i = 0; i < 32; ++i) EXPECT_EQ(expected[i], kept.bytes[i]) << "byte " << i;
    EXPECT_EQ("", datagen::record_fault(kept));
}

TEST(PositionsFile, DecodeGivesBackTheFields) {
    struct row {
        const char* fen;
        int score;
        int result;
        int square;  // a square and the nibble expected on it
        int nibble;
    };
    const row rows[] = {
        {"8/8/4k3/8/8/3K4/8/8 b - - 37 90", 0, datagen::DRAWN, 43, -1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 12", 250, datagen::WHITE_WON, 0, 3},
        {"4k3/P7/8/8/8/8/7p/4K3 b - - 0 60", -31999, datagen::BLACK_WON, 15, 8},
        {"4k3/8/8/8/8/8/8/4K2Q w - - 99 300", 40000, datagen::DRAWN, 7, 4},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -40000, datagen::DRAWN, 28, 0},
    };
    for (const row& r : rows) {
        datagen::record kept = encoded(r.fen, r.score);
        datagen::set_result(kept, static_cast<std::uint8_t>(r.result));
        const datagen::decoded_record fields = datagen::decode(kept);
        EXPECT_EQ(std::max(-32000, std::min(32000, r.score)), fields.score) << r.fen;
        EXPECT_EQ(r.result, fields.result) << r.fen;
        EXPECT_EQ(side, fields.side_to_move) << r.fen;
        EXPECT_EQ(std::min(255, current_half_move_clock()), fields.half_move_clock) << r.fen;
        EXPECT_EQ(full_move_number, fields.full_move_number) << r.fen;
        EXPECT_EQ(r.nibble, fields.squares[r.square]) << r.fen;
        for (int square = 0; square < 64; ++square) {
            const int code = board[(square / 8) * 16 + square % 8]->type;
            EXPECT_EQ(code == EMPTY, fields.squares[square] < 0) << r.fen << " square " << square;
        }
        EXPECT_EQ("", datagen::record_fault(kept)) << r.fen;
    }
}

TEST(PositionsFile, FaultsOfRecordsNoGameHas) {
    const datagen::record good = encoded("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 30);
    ASSERT_EQ("", datagen::record_fault(good));
    struct change {
        int byte;
        unsigned char value;
        const char* why;
    };
    // The pieces: e1 (white king, low nibble of byte 8), e2 (white pawn, high nibble),
    // e8 (black king, low nibble of byte 9).
    const change changes[] = {
        {8, 0x00, "two white pawns and no white king"},
        {9, 0x05, "two white kings"},
        {9, 0x0e, "a nibble of kind 6"},
        {9, 0x1d, "an unused nibble not 0"},
        {20, 0x01, "an unused byte not 0"},
        {26, 3, "result 3"},
        {27, 2, "side to move 2"},
        {29, 1, "the reserved byte"},
        {30, 0, "full-move number 0 (with byte 31 zero)"},
    };
    for (const change& c : changes) {
        datagen::record bad = good;
        bad.bytes[c.byte] = c.value;
        EXPECT_NE("", datagen::record_fault(bad)) << c.why;
    }
    // The pawn from e2 (square 12) on d1 (square 3): first in the nibble order now.
    datagen::record first_rank_pawn = good;
    first_rank_pawn.bytes[0] = 0x18;  // d1, e1
    first_rank_pawn.bytes[1] = 0x00;
    first_rank_pawn.bytes[8] = 0x50;  // d1 pawn, e1 king
    EXPECT_NE("", datagen::record_fault(first_rank_pawn));
    datagen::record out_of_range = good;
    out_of_range.bytes[24] = 0x01;  // 32001 = 0x7d01
    out_of_range.bytes[25] = 0x7d;
    EXPECT_NE("", datagen::record_fault(out_of_range));
}

}  // namespace
