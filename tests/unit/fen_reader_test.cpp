// The FEN reader: fields, leniency, castling rights and en-passant squares the
// board cannot support, the EPD counts, the playability check, and robustness
// against any text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/engine_state.h"
#include "support/position_checks.h"

using position_checks::board_list_violation;
using position_checks::hash_from_scratch;
using position_checks::live_entries;

namespace {

struct fields_case {
    const char* fen;
    int side;
    int board_status;
    int ep_location;
    int half_move_clock;
    int full_move_number;
};

void expect_fields(const fields_case& c) {
    SCOPED_TRACE(c.fen);
    load_position(c.fen);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(board_status, c.board_status);
    EXPECT_EQ(ep_location, c.ep_location);
    EXPECT_EQ(half_move_clock, c.half_move_clock);
    EXPECT_EQ(full_move_number, c.full_move_number);
    EXPECT_EQ(hash, hash_from_scratch());
    EXPECT_EQ(board_list_violation(), "");
}

// What holds after any text has been read: the board and the lists agree, only
// rights the board supports remain, the en-passant square is 0 or on the rank the
// side to move captures onto, and the hash is that of the board.
void expect_sound_position(const std::string& text) {
    const std::string violation = board_list_violation();
    ASSERT_EQ(violation, "") << "text: \"" << text << "\"";
    const auto on = [](int square, int code) { return board[square]->type == code; };
    if (board_status & WHITE_KINGSIDE) {
        ASSERT_TRUE(on(4, KING) && on(7, ROOK)) << text;
    }
    if (board_status & WHITE_QUEENSIDE) {
        ASSERT_TRUE(on(4, KING) && on(0, ROOK)) << text;
    }
    if (board_status & BLACK_KINGSIDE) {
        ASSERT_TRUE(on(116, -KING) && on(119, -ROOK)) << text;
    }
    if (board_status & BLACK_QUEENSIDE) {
        ASSERT_TRUE(on(116, -KING) && on(112, -ROOK)) << text;
    }
    ASSERT_LE(board_status, 15) << text;
    if (ep_location != 0) {
        ASSERT_TRUE(on_board(ep_location)) << text;
        ASSERT_EQ(ep_location >> 4, side == WHITE ? 5 : 2) << text;
        ASSERT_TRUE(on(ep_location, EMPTY)) << text;
    }
    ASSERT_TRUE(side == WHITE || side == BLACK) << text;
    ASSERT_EQ(hash, hash_from_scratch()) << text;
}

// Reads the text from a heap buffer of exactly its length, so that the sanitizer
// build catches any read past its end, and checks what must hold after it; a text
// the playability check
// accepts must moreover have every piece it names on the board, one king a side.
void read_and_check(const std::string& text) {
    const auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    const bool playable = fen_text_is_playable(buffer.get());
    readFEN(buffer.get());
    expect_sound_position(text);
    if (!playable) return;
    int letters = 0;
    for (std::size_t k = 0; k < text.size() && text[k] != ' '; ++k)
        if (std::strchr("pnbrqkPNBRQK", text[k]) != nullptr) ++letters;
    ASSERT_EQ(piece_count[WHITE] + piece_count[BLACK], letters) << "text: \"" << text << "\"";
    int white_kings = 0;
    int black_kings = 0;
    for (const auto& entry : live_entries(WHITE)) white_kings += entry.first == KING;
    for (const auto& entry : live_entries(BLACK)) black_kings += entry.first == -KING;
    ASSERT_EQ(white_kings, 1) << "text: \"" << text << "\"";
    ASSERT_EQ(black_kings, 1) << "text: \"" << text << "\"";
    check_position_invariants();
}

}  // namespace

TEST(FenReader, StartPosition) {
    load_position(START_FEN);
    EXPECT_EQ(piece_count[WHITE], 16);
    EXPECT_EQ(piece_count[BLACK], 16);
    EXPECT_EQ(kings[WHITE], 4);
    EXPECT_EQ(kings[BLACK], 116);
    EXPECT_EQ(board_status, 15);
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(ep_location, 0);
    EXPECT_EQ(half_move_clock, 0);
    EXPECT_EQ(full_move_number, 1);
    EXPECT_EQ(board_list_violation(), "");
    check_position_invariants();
}

TEST(FenReader, FieldsTable) {
    const fields_case cases[] = {
        {START_FEN, WHITE, 15, 0, 0, 1},
        // Side: "b" is Black, anything else White.
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", BLACK, 0, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3 B - - 0 1", WHITE, 0, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", WHITE, 0, 0, 0, 1},
        {"2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1", WHITE, 0, 0, 1, 1},
        // Castling letters are looked for once each, in the order K Q k q.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, 15, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", WHITE, 9, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", WHITE, 6, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qK - 5 7", WHITE, 8, 0, 5, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kK - 5 7", WHITE, 4, 0, 5, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", WHITE, 0, 0, 0, 1},
        // Rights the board does not support are dropped: rook or king off its square,
        // a piece of the wrong colour on the corner, a missing king.
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", WHITE, 0, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", WHITE, 14, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", WHITE, 13, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", WHITE, 12, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq - 0 1", WHITE, 14, 0, 0, 1},
        {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, 3, 0, 0, 1},
        {"R3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, 7, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R6R w KQkq - 0 1", WHITE, 12, 0, 0, 1},
        // En passant: kept when the square is real, dropped otherwise.
        {"8/8/8/8/4Pp2/8/8/4K2k b - e3 0 1", BLACK, 0, 36, 0, 1},
        {"8/8/8/8/4P3/8/8/4K2k b - e3 0 1", BLACK, 0, 36, 0, 1},     // no capturer needed
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, 0, 83, 0, 1},
        {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", WHITE, 0, 80, 0, 1},
        {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", WHITE, 0, 87, 0, 1},
        {"8/8/8/8/4Pp2/8/8/4K2k w - e3 0 1", WHITE, 0, 0, 0, 1},      // wrong rank for White
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", BLACK, 0, 0, 0, 1},     // wrong rank for Black
        {"8/8/8/8/4Pp2/4N3/8/4K2k b - e3 0 1", BLACK, 0, 0, 0, 1},    // square occupied
        {"8/8/8/8/4Pp2/8/4N3/4K2k b - e3 0 1", BLACK, 0, 0, 0, 1},    // pawn's start occupied
        {"8/8/8/8/5p2/8/8/4K2k b - e3 0 1", BLACK, 0, 0, 0, 1},       // no pawn beyond it
        {"8/8/8/8/4p3/8/8/4K2k b - e3 0 1", BLACK, 0, 0, 0, 1},       // own pawn beyond it
        {"8/8/8/8/4N3/8/8/4K2k b - e3 0 1", BLACK, 0, 0, 0, 1},       // a knight beyond it
        {"8/8/8/8/4Pp2/8/8/4K2k b - a1 0 1", BLACK, 0, 0, 0, 1},      // a1 means none
        {"8/8/8/8/4Pp2/8/8/4K2k b - e9 0 1", BLACK, 0, 0, 0, 1},      // e9 reads as e1
        // Texts that end early: what was read stands, the rest keeps its reset value.
        {"4k3/8/8/8/8/8/8/4K3 w -", WHITE, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w KQ", WHITE, 0, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ", WHITE, 3, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b", BLACK, 0, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R", WHITE, 0, 0, 0, 0},
        {"8/8/8/8/4Pp2/8/8/4K2k b - e3", BLACK, 0, 36, 0, 0},
        {"8/8/8/8/4Pp2/8/8/4K2k b - e3 ", BLACK, 0, 36, 0, 0},
        {"8/8/8/8/4Pp2/8/8/4K2k b - e", BLACK, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 17", WHITE, 0, 0, 17, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 17 ", WHITE, 0, 0, 17, 0},
        // Clocks: leading integers, sign allowed, trailing characters ignored.
        {"4k3/8/8/8/8/8/8/4K3 w - - 12abc 34xyz", WHITE, 0, 0, 12, 34},
        {"4k3/8/8/8/8/8/8/4K3 w - - x y", WHITE, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - -3 +4", WHITE, 0, 0, -3, 4},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1\n", WHITE, 0, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3 w - - 3 42\r\n", WHITE, 0, 0, 3, 42},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", WHITE, 15, 0, 0, 1},
    };
    for (const fields_case& c : cases) expect_fields(c);
}

TEST(FenReader, DigitsZeroAndNineAreSkipped) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const auto white = live_entries(WHITE);
    const auto black = live_entries(BLACK);
    const std::uint32_t plain_hash = hash;
    load_position("4k03/8/8/8/8/8/8/4K93 w - - 0 1");
    EXPECT_EQ(live_entries(WHITE), white);
    EXPECT_EQ(live_entries(BLACK), black);
    EXPECT_EQ(kings[WHITE], 4);
    EXPECT_EQ(kings[BLACK], 116);
    EXPECT_EQ(hash, plain_hash);
    // Other unknown characters are skipped the same way.
    load_position("4kx3/8/8/8/8/8/8/4K?3 w - - 0 1");
    EXPECT_EQ(live_entries(WHITE), white);
    EXPECT_EQ(live_entries(BLACK), black);
}

TEST(FenReader, ResetsThePlyStateButNotKingsOrCounts) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 ;D2 25");
    ply = 3;
    hply = 5;
    first_move[0] = 7;
    // A text without kings: kings[] keeps the squares of the last kings placed.
    load_position("8/8/8/8/8/8/8/8 b - - 4 9");
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(hply, 0);
    EXPECT_EQ(first_move[0], 0);
    EXPECT_EQ(piece_count[WHITE], 0);
    EXPECT_EQ(piece_count[BLACK], 0);
    EXPECT_EQ(kings[WHITE], 4);
    EXPECT_EQ(kings[BLACK], 116);
    EXPECT_EQ(d[0], 5);
    EXPECT_EQ(d[1], 25);
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(half_move_clock, 4);
    EXPECT_EQ(full_move_number, 9);
    for (int s = 0; s < BOARD_SLOTS; ++s) ASSERT_EQ(board[s], &newBoard[s]) << "slot " << s;
    EXPECT_EQ(hash, hash_side);
}

TEST(FenReader, EpdCountsFillDInOrder) {
    load_position("4k3/8/8/8/8/8/8/4K2R w K - 0 1 ;D1 15 ;D2 66 ;D3 1197 ;D4 7059 ;D5 133987 ;D6 764643");
    EXPECT_EQ(board_status, WHITE_KINGSIDE);
    const std::int64_t first[6] = {15, 66, 1197, 7059, 133987, 764643};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], first[i]) << "d[" << i << "]";

    // Five counts: d[5] keeps the previous line's count.
    load_position("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1 ;D1 16 ;D2 71 ;D3 1287 ;D4 7626 ;D5 145232");
    const std::int64_t second[6] = {16, 71, 1287, 7626, 145232, 764643};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], second[i]) << "d[" << i << "]";

    // No suffix at all: d untouched.
    load_position(START_FEN);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], second[i]) << "d[" << i << "]";
}

TEST(FenReader, EpdCountsAreSixtyFourBit) {
    load_position(perft_suite_rows[1].epd);
    EXPECT_EQ(d[0], 48);
    EXPECT_EQ(d[4], 193690690);
    EXPECT_EQ(d[5], INT64_C(8031647685));
    EXPECT_EQ(board_status, 15);
}

TEST(FenReader, EpdCountsTable) {
    struct counts_case {
        const char* fen;
        std::int64_t expected[6];
    };
    // Every case starts from d = {1, 2, 3, 4, 5, 6}.
    const counts_case cases[] = {
        // Labels are not examined: counts go to d in the order they stand.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D6 70 ;D1 80", {70, 80, 3, 4, 5, 6}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 x 70 y 80 z 90", {70, 80, 90, 4, 5, 6}},
        // Leading-integer conversion: sign kept, junk gives 0, trailing junk ignored.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 -5 ;D2 abc ;D3 12x", {-5, 0, 12, 4, 5, 6}},
        // More than six pairs: only six are read.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 11 ;D2 12 ;D3 13 ;D4 14 ;D5 15 ;D6 16 ;D7 17", {11, 12, 13, 14, 15, 16}},
        // A label without its count, a trailing blank, a newline after the count.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 9 ;D2", {9, 2, 3, 4, 5, 6}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 9 ;D2 ", {9, 0, 3, 4, 5, 6}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 9\n", {9, 2, 3, 4, 5, 6}},
        // Nothing after the full-move number, or no blank after it.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {1, 2, 3, 4, 5, 6}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1;D1 9", {1, 2, 3, 4, 5, 6}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ", {1, 2, 3, 4, 5, 6}},
        // Counts far beyond 32 bits.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 4294967296 ;D2 -4294967297", {INT64_C(4294967296), INT64_C(-4294967297), 3, 4, 5, 6}},
    };
    for (const counts_case& c : cases) {
        SCOPED_TRACE(c.fen);
        for (int i = 0; i < 6; ++i) d[i] = i + 1;
        load_position(c.fen);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], c.expected[i]) << "d[" << i << "]";
    }
}

TEST(FenReader, HugeNumbersDoNotWrap) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 99999999999 99999999999999999999999 ;D1 99999999999999999999999999");
    EXPECT_GT(half_move_clock, 0);
    EXPECT_GT(full_move_number, 0);
    EXPECT_GT(d[0], 0);
}

TEST(FenReader, EveryPerftSuiteRowReadsSoundly) {
    for (int row = 0; row < perft_suite_size; ++row) {
        SCOPED_TRACE(perft_suite_rows[row].epd);
        load_position(perft_suite_rows[row].epd);
        expect_sound_position(perft_suite_rows[row].epd);
        EXPECT_EQ(piece_count[WHITE] + piece_count[BLACK] > 0, true);
        check_position_invariants();
        EXPECT_TRUE(fen_text_is_playable(perft_suite_rows[row].epd));
    }
}

// Pieces that would land off the board, on a taken square or in a full list are
// left out.
TEST(FenReader, ExcessPiecesAreLeftOut) {
    // A rank of nine pieces: the ninth would be off the board.
    load_position("4k3/8/8/8/8/8/8/RRRRKRRRR w - - 0 1");
    EXPECT_EQ(board_list_violation(), "");
    EXPECT_EQ(piece_count[WHITE], 8);

    // Seventeen white pieces: the list holds sixteen.
    load_position("4k3/8/8/8/8/1P6/PPPPPPPP/RNBQKBNR w KQ - 0 1");
    EXPECT_EQ(board_list_violation(), "");
    EXPECT_EQ(piece_count[WHITE], 16);
    EXPECT_EQ(piece_count[BLACK], 1);

    // Nine ranks: the ninth would lie below rank 1.
    load_position("4k3/8/8/8/8/8/8/4K3/PPPPPPPP w - - 0 1");
    EXPECT_EQ(board_list_violation(), "");
    EXPECT_EQ(piece_count[WHITE], 1);

    // Twenty-four squares on rank 8 bring the cursor back to a8 after the slash: the
    // knight would land on the king's square and is left out.
    load_position("K788/N7/8/8/8/8/8/4k3 w - - 0 1");
    EXPECT_EQ(board_list_violation(), "");
    EXPECT_EQ(live_entries(WHITE), (std::vector<std::pair<int, int>>{{KING, 112}}));
    EXPECT_EQ(kings[WHITE], 112);
    EXPECT_EQ(board[20]->type, -KING);
}

TEST(FenReader, SurvivesRandomBytes) {
    std::mt19937 random(20240611);
    const std::string alphabet = "pnbrqkPNBRQK0123456789/ -wbKQkqacdefgh;D\n";
    for (int round = 0; round < 6000; ++round) {
        const int length = static_cast<int>(random() % 120);
        std::string text;
        const bool fen_like = round % 2 == 0;
        for (int k = 0; k < length; ++k) {
            char c = fen_like ? alphabet[random() % alphabet.size()] : static_cast<char>(1 + random() % 255);
            text += c;
        }
        read_and_check(text);
        if (HasFatalFailure()) return;
    }
}

TEST(FenReader, SurvivesMutatedPositions) {
    std::mt19937 random(77);
    const std::string alphabet = "pnbrqkPNBRQK0123456789/ -wbKQkqacdefgh;D";
    for (int round = 0; round < 6000; ++round) {
        std::string text = perft_suite_rows[random() % perft_suite_size].epd;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = random() % 4 == 0 ? static_cast<char>(1 + random() % 255)
                                             : alphabet[random() % alphabet.size()];
            switch (random() % 5) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                case 2: text.erase(at, 1); break;
                case 3: text.resize(at); break;  // cut short
                default: text.insert(at, text.substr(at, random() % 16)); break;  // repeat a piece
            }
        }
        read_and_check(text);
        if (HasFatalFailure()) return;
    }
}

TEST(FenReader, PlayableTextsTable) {
    struct playable_case {
        const char* text;
        bool playable;
    };
    const playable_case cases[] = {
        {START_FEN, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", true},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4K3 b", true},
        {"8/8/8/8/4Pp2/8/8/4K2k b - e3 0 1", true},
        {"4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", true},     // sixteen white pieces
        {"4k03/8/8/8/8/8/8/4K93 w - - 0 1", true},                // 0 and 9 skipped
        {"", false},
        {"garbage", false},
        {" w - - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8", false},                         // cut short
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false},   // no side to move
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR  w", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR \n", false},
        {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", false},               // nine ranks
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", false},                   // seven ranks
        {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", false},                // trailing slash
        {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", false},                 // rank of nine squares
        {"4k3/8/8/8/8/8/8/4K3R w - - 0 1", false},
        {"4k2/8/8/8/8/8/8/4K3 w - - 0 1", false},                 // rank of seven squares
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},                // two white kings
        {"3kk3/8/8/8/8/8/8/4K3 w - - 0 1", false},                // two black kings
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", false},                   // no black king
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},                   // no white king
        {"4k3/8/8/8/8/1P6/PPPPPPPP/RNBQKBNR w KQ - 0 1", false},  // seventeen white pieces
        {"rnbqkbnr/pppppppp/1p6/8/8/8/8/4K3 w - - 0 1", false},   // seventeen black pieces
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},                // pawn on rank 8
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false},                // pawn on rank 1
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false},
    };
    for (const playable_case& c : cases) {
        const std::string text = c.text;
        const auto buffer = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
        EXPECT_EQ(fen_text_is_playable(buffer.get()), c.playable) << "text: \"" << c.text << "\"";
    }
}

TEST(FenReader, SideNotToMoveInCheckTable) {
    struct check_case {
        const char* fen;
        bool in_check;
    };
    const check_case cases[] = {
        {START_FEN, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", true},    // White's rook sees Black's king
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", false},   // Black to move is the one in check
        {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", true},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", true},    // pawn d2 on e1
        {"4k3/8/8/8/8/8/4p3/4K3 b - - 0 1", false},   // a pawn does not take straight ahead
        {"4k3/8/3N4/8/8/8/8/4K3 w - - 0 1", true},    // knight d6 on e8
        {"4k3/8/8/8/B7/8/8/4K3 w - - 0 1", true},     // bishop a4 on e8
        {"4k3/8/8/8/Q7/8/8/4K3 w - - 0 1", true},     // queen a4 on e8
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", false},    // queen a1 sees neither e8's file nor diagonal
        {"4k3/3p4/8/8/B7/8/8/4K3 w - - 0 1", false},  // the diagonal is blocked
        {"8/8/8/8/8/8/8/3kK3 w - - 0 1", true},       // kings side by side
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        const std::uint32_t hash_before = hash;
        EXPECT_EQ(side_not_to_move_in_check(), c.in_check);
        EXPECT_EQ(hash, hash_before);
    }
}

// The reader builds the hash with set_hash once the position fields are read.
TEST(FenReader, HashMatchesTheBoardForTextsEndingAnywhere) {
    const std::string full = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1 ;D1 48";
    for (std::size_t length = 0; length <= full.size(); ++length) {
        const std::string text = full.substr(0, length);
        read_and_check(text);
    }
}
