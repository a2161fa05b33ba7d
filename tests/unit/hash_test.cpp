// The position hash: the keys, what enters the hash and what does not, and the
// hash kept by make and take-back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_state.h"
#include "support/position_checks.h"

using position_checks::hash_from_scratch;

namespace {

std::uint32_t hash_of(const char* fen) {
    load_position(fen);
    return hash;
}

// The 64-bit key of the game's position worked out afresh from its board.
std::uint64_t key_from_scratch() {
    static position copy;
    copy = game;
    set_hash(copy);
    return copy.key;
}

std::uint32_t key_of(int code, int square) {
    const int colour = code > 0 ? 0 : 1;
    const int kind = (code > 0 ? code : -code) - 1;
    return hash_piece[colour][kind][(square / 16) * 8 + square % 16];
}

}  // namespace

TEST(Hash, SixtyFourSquareNumbers) {
    const struct {
        int square;
        int number;
    } cases[] = {{0, 0}, {7, 7}, {16, 8}, {52, 28}, {112, 56}, {119, 63}, {36, 20}, {83, 43}};
    for (const auto& c : cases) EXPECT_EQ(sq64(c.square), c.number) << "square " << c.square;
    // The 64 on-board squares map onto 0..63 one to one.
    std::set<int> numbers;
    for (int s = 0; s < BOARD_SLOTS; ++s)
        if (on_board(s)) numbers.insert(sq64(s));
    EXPECT_EQ(numbers.size(), 64u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 63);
}

TEST(Hash, InitTwiceGivesTheSameKeys) {
    init_hash();
    std::vector<std::uint32_t> first(&hash_piece[0][0][0], &hash_piece[0][0][0] + 2 * 7 * 64);
    first.push_back(hash_side);
    first.insert(first.end(), hash_ep, hash_ep + 64);
    const std::uint32_t start_hash = hash_of(START_FEN);

    // Other draws in between must not matter: the generator is reseeded.
    for (int i = 0; i < 100; ++i) hash_rand();
    init_hash();
    std::vector<std::uint32_t> second(&hash_piece[0][0][0], &hash_piece[0][0][0] + 2 * 7 * 64);
    second.push_back(hash_side);
    second.insert(second.end(), hash_ep, hash_ep + 64);
    EXPECT_EQ(first, second);
    EXPECT_EQ(hash_of(START_FEN), start_hash);
}

// 961 keys of 32 bits: a sound draw gives them all different and uses every bit.
TEST(Hash, KeysAreDistinctAndUseAllBits) {
    ensure_hash_keys();
    std::vector<std::uint32_t> keys(&hash_piece[0][0][0], &hash_piece[0][0][0] + 2 * 7 * 64);
    keys.push_back(hash_side);
    keys.insert(keys.end(), hash_ep, hash_ep + 64);
    std::set<std::uint32_t> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    EXPECT_EQ(distinct.count(0u), 0u);
    std::uint32_t any = 0;
    std::uint32_t all = ~0u;
    for (const std::uint32_t key : keys) {
        any |= key;
        all &= key;
    }
    EXPECT_EQ(any, ~0u);
    EXPECT_EQ(all, 0u);
}

TEST(Hash, StartPositionIsTheXorOfItsPieceKeys) {
    load_position(START_FEN);
    const int back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    std::uint32_t expected = 0;
    for (int file = 0; file < 8; ++file) {
        expected ^= key_of(back_rank[file], file);
        expected ^= key_of(PAWN, 16 + file);
        expected ^= key_of(-PAWN, 96 + file);
        expected ^= key_of(-back_rank[file], 112 + file);
    }
    EXPECT_EQ(hash, expected);
}

TEST(Hash, XorRelationsBetweenTexts) {
    ensure_hash_keys();
    const std::uint32_t e3 = hash_ep[sq64(36)];
    const std::uint32_t d6 = hash_ep[sq64(83)];
    const struct {
        const char* a;
        const char* b;
        std::uint32_t difference;
    } cases[] = {
        // The side to move.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", hash_side},
        // The en-passant square.
        {"8/8/8/8/4Pp2/8/8/4K2k b - e3 0 1", "8/8/8/8/4Pp2/8/8/4K2k b - - 0 1", e3},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", d6},
        // Castling rights, clocks and counts are not hashed.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w kQ - 0 1", 0},
        {START_FEN, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 17 40 ;D1 20", 0},
        {START_FEN, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", 0},
        // An en-passant square that cannot be real is dropped, so it is not hashed.
        {"8/8/8/8/4Pp2/4N3/8/4K2k b - e3 0 1", "8/8/8/8/4Pp2/4N3/8/4K2k b - - 0 1", 0},
        // One piece more.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", key_of(QUEEN, 51)},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/3q4/8/8/4K3 w - - 0 1", key_of(-QUEEN, 51)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        SCOPED_TRACE(c.b);
        const std::uint32_t a = hash_of(c.a);
        const std::uint32_t b = hash_of(c.b);
        EXPECT_EQ(a ^ b, c.difference);
    }
    EXPECT_NE(hash_side, 0u);
    EXPECT_NE(e3, 0u);
}

TEST(Hash, EmptyBoardHashesToTheSideKeyAlone) {
    EXPECT_EQ(hash_of("8/8/8/8/8/8/8/8 w - - 0 1"), 0u);
    EXPECT_EQ(hash_of("8/8/8/8/8/8/8/8 b - - 0 1"), hash_side);
}

TEST(Hash, SetHashIsIdempotentAndChangesNothingElse) {
    load_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 3 9 ;D1 48 ;D2 2039");
    position_snapshot before{};
    save_position(before);
    const std::uint32_t read_hash = hash;
    set_hash();
    EXPECT_EQ(hash, read_hash);
    set_hash();
    EXPECT_EQ(hash, read_hash);
    position_snapshot after{};
    save_position(after);
    EXPECT_EQ(std::memcmp(after.pieces, before.pieces, sizeof before.pieces), 0);
    EXPECT_EQ(std::memcmp(after.board, before.board, sizeof before.board), 0);
    EXPECT_EQ(std::memcmp(after.piece_count, before.piece_count, sizeof before.piece_count), 0);
    EXPECT_EQ(std::memcmp(after.kings, before.kings, sizeof before.kings), 0);
    EXPECT_EQ(std::memcmp(after.d, before.d, sizeof before.d), 0);
    EXPECT_EQ(after.side, before.side);
    EXPECT_EQ(after.ep_location, before.ep_location);
    EXPECT_EQ(after.board_status, before.board_status);
    EXPECT_EQ(after.half_move_clock, before.half_move_clock);
    EXPECT_EQ(after.full_move_number, before.full_move_number);
    EXPECT_EQ(after.ply, before.ply);
    EXPECT_EQ(after.hply, before.hply);
}

// set_hash reads the board as it stands, not what the text said.
TEST(Hash, SetHashFollowsChangesToTheGlobals) {
    load_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const std::uint32_t white_to_move = hash;
    side = BLACK;
    set_hash();
    EXPECT_EQ(hash, white_to_move ^ hash_side);
    ep_location = 36;
    set_hash();
    EXPECT_EQ(hash, white_to_move ^ hash_side ^ hash_ep[sq64(36)]);
}

// Every move of a few positions, two plies deep: after each make the hash kept
// incrementally is the hash of the position reached; after each take-back it is
// the hash before the move.
TEST(Hash, MakeAndTakeBackKeepTheHash) {
    const char* positions[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/8/3p4/KPp4r/1R3p1k/8/4P1P1/8 w - c6 0 1",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        load_position(fen);
        const std::uint32_t root = hash;
        ASSERT_EQ(root, hash_from_scratch());
        generate_moves();
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            if (!make_move(move_list[i])) {
                ASSERT_EQ(hash, root) << "after a refused move";
                continue;
            }
            ASSERT_EQ(hash, hash_from_scratch()) << "move " << i;
            ASSERT_EQ(game.key, key_from_scratch()) << "move " << i;
            const std::uint32_t child = hash;
            generate_moves();
            for (int j = first_move[1]; j < first_move[2]; ++j) {
                if (!make_move(move_list[j])) continue;
                ASSERT_EQ(hash, hash_from_scratch()) << "moves " << i << ", " << j;
                ASSERT_EQ(game.key, key_from_scratch()) << "moves " << i << ", " << j;
                take_back();
                ASSERT_EQ(hash, child);
            }
            take_back();
            ASSERT_EQ(hash, root);
            ASSERT_EQ(hash_from_scratch(), root);
        }
    }
}

// The Classic search and perft make their moves without the 64-bit key: the hash is
// kept as ever, the key stays that of the position they began from, and once their
// moves are taken back by either form (a search given up for time is unwound by the
// keyed one) the key is right again.
TEST(Hash, MovesMadeWithoutTheKeyLeaveItForTheirTakeBack) {
    for (const char* fen : {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"}) {
        SCOPED_TRACE(fen);
        load_position(fen);
        const std::uint64_t root = game.key;
        generate_moves();
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            if (!make_move<keep_key::no>(move_list[i])) {
                ASSERT_EQ(game.key, root) << "after a refused move";
                continue;
            }
            ASSERT_EQ(hash, hash_from_scratch()) << "move " << i;
            ASSERT_EQ(game.key, root) << "move " << i;
            generate_moves();
            for (int j = first_move[1]; j < first_move[2]; ++j) {
                if (!make_move<keep_key::no>(move_list[j])) continue;
                ASSERT_EQ(hash, hash_from_scratch()) << "moves " << i << ", " << j;
                ASSERT_EQ(game.key, root) << "moves " << i << ", " << j;
                take_back();
                ASSERT_EQ(game.key, root);
            }
            if (i % 2 == 0) take_back<keep_key::no>();
            else take_back();
            ASSERT_EQ(game.key, root) << "move " << i;
            ASSERT_EQ(hash, hash_from_scratch());
        }
    }
}

// The 64-bit key tells apart what the hash leaves out, the castling rights, and
// follows them as moves take them away.
TEST(Hash, TheKeyTellsCastlingRightsApart) {
    const char* rights[] = {"KQkq", "Kkq", "Qkq", "kq", "K", "-"};
    std::set<std::uint64_t> keys;
    std::set<std::uint32_t> hashes;
    for (const char* kept : rights) {
        load_position((std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + kept + " - 0 1").c_str());
        keys.insert(game.key);
        hashes.insert(hash);
        EXPECT_EQ(game.key, key_from_scratch()) << kept;
    }
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_EQ(hashes.size(), 1u);
    // The rook's move from h1 and back leaves the position with the queen side's right
    // alone: the key of that position as read.
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{7, 6}, {116, 117}, {6, 7}, {117, 116}}) {
        generate_moves();
        bool made = false;
        for (int i = first_move[ply]; i < first_move[ply + 1] && !made; ++i)
            if (move_list[i].from == from && move_list[i].to == to) made = make_move(move_list[i]) != 0;
        ASSERT_TRUE(made) << from << "-" << to;
    }
    const std::uint64_t after = game.key;
    load_position("r3k2r/8/8/8/8/8/8/R3K2R w Q - 4 3");
    EXPECT_EQ(after, game.key);
}

// The same position reached by two move orders has the same hash.
TEST(Hash, TranspositionsShareTheHash) {
    const auto play = [](const std::vector<std::pair<int, int>>& moves) {
        load_position(START_FEN);
        for (const auto& [from, to] : moves) {
            generate_moves();
            bool made = false;
            for (int i = first_move[ply]; i < first_move[ply + 1] && !made; ++i)
                if (move_list[i].from == from && move_list[i].to == to) made = make_move(move_list[i]) != 0;
            EXPECT_TRUE(made) << from << "-" << to;
        }
        return hash;
    };
    // Ng1-f3, Ng8-f6, Nb1-c3, Nb8-c6 against Nb1-c3, Nb8-c6, Ng1-f3, Ng8-f6.
    const std::uint32_t one = play({{6, 37}, {118, 85}, {1, 34}, {113, 82}});
    const std::uint32_t other = play({{1, 34}, {113, 82}, {6, 37}, {118, 85}});
    EXPECT_EQ(one, other);
    EXPECT_EQ(one, hash_of("r1bqkb1r/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R w KQkq - 4 3"));
    // A double push sets an en-passant square; its hash differs from the same
    // placement reached without one.
    const std::uint32_t with_ep = play({{20, 52}});
    load_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(with_ep ^ hash, hash_ep[sq64(36)]);
    EXPECT_EQ(with_ep, hash_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
}
