// attacked(): whether a piece of the colour in `side` attacks a square. The engine
// decides it with a table indexed by the 0x88 difference of the squares; here it is
// compared with the plain scan over every step and ray of every piece.
#include <random>
#include <string>

#include "move_test_support.h"

using namespace movetest;

namespace {

// The straightforward scan: every piece of `colour` on the board, each of its steps
// and rays in turn; a ray walks over empty squares and ends at the first occupied
// one, which it still attacks.
bool reference_attacked(int target, int colour) {
    static constexpr int knight[8] = {14, 31, 33, 18, -14, -31, -33, -18};
    static constexpr int king[8] = {15, 16, 17, 1, -15, -16, -17, -1};
    static constexpr int diagonal[4] = {15, 17, -15, -17};
    static constexpr int straight[4] = {16, 1, -16, -1};
    auto ray = [target](int from, int step) {
        int s = from + step;
        while (on_board(s) && board[s]->type == EMPTY && s != target) s += step;
        return s == target;
    };
    for (int from = 0; from < BOARD_SLOTS; ++from) {
        if (!on_board(from)) continue;
        const int code = board[from]->type;
        if (code == EMPTY || (code > 0) != (colour == WHITE)) continue;
        switch (code < 0 ? -code : code) {
            case PAWN:
                if (colour == WHITE ? (from + 15 == target || from + 17 == target)
                                    : (from - 15 == target || from - 17 == target))
                    return true;
                break;
            case KNIGHT:
                for (const int step : knight)
                    if (from + step == target) return true;
                break;
            case KING:
                for (const int step : king)
                    if (from + step == target) return true;
                break;
            case BISHOP:
                for (const int step : diagonal)
                    if (ray(from, step)) return true;
                break;
            case ROOK:
                for (const int step : straight)
                    if (ray(from, step)) return true;
                break;
            case QUEEN:
                for (const int step : diagonal)
                    if (ray(from, step)) return true;
                for (const int step : straight)
                    if (ray(from, step)) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

int attacked_by(int colour, int square) {
    const std::int16_t saved = side;
    side = static_cast<std::int16_t>(colour);
    const int result = attacked(square);
    side = saved;
    return result;
}

// Every square, both colours, against the reference; the first disagreement.
std::string first_disagreement() {
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        for (int colour = 0; colour < 2; ++colour) {
            const int expected = reference_attacked(square, colour) ? 1 : 0;
            const int got = attacked_by(colour, square);
            if (got != expected)
                return "colour " + std::to_string(colour) + " on " + square_name(square) + ": attacked() says " +
                       std::to_string(got);
        }
    }
    return "";
}

// A placement string of 64 characters, a1 first, '.' for empty, to FEN.
std::string fen_of(const std::string& grid, const char* rest) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = grid[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    return fen + ' ' + rest;
}

}  // namespace

TEST(Attack, Cases) {
    struct attack_case {
        const char* fen;
        int colour;
        const char* square;
        int expected;
    };
    const attack_case cases[] = {
        // Pawns take forwards only, one square diagonally; an edge pawn has one target.
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", WHITE, "b3", 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", WHITE, "a3", 0},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", WHITE, "b1", 0},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", BLACK, "g6", 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", BLACK, "h6", 0},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", BLACK, "g8", 0},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "c4", 1},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "e4", 1},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "d4", 0},
        // A rook sees down its file to the first piece, whatever stands on it.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a8", 1},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a8", 1},
        {"N3k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a8", 1},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a4", 1},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a5", 0},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a8", 0},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", WHITE, "a6", 0},
        // Next to the target, empty or occupied.
        {"4k3/8/8/8/3B4/2n5/8/4K3 w - - 0 1", WHITE, "e5", 1},
        {"4k3/8/8/8/3B4/2n5/8/4K3 w - - 0 1", WHITE, "c3", 1},
        {"4k3/8/8/8/3B4/2n5/8/4K3 w - - 0 1", WHITE, "b2", 0},
        {"4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", WHITE, "d5", 0},
        {"4k3/8/8/8/3q4/8/8/4K3 w - - 0 1", BLACK, "h8", 1},
        {"4k3/8/8/8/3q4/8/8/4K3 w - - 0 1", BLACK, "e6", 0},
        // A covered piece of the attacking colour is attacked; behind it nothing is.
        {"4k3/8/8/8/8/8/8/R2N3K w - - 0 1", WHITE, "d1", 1},
        {"4k3/8/8/8/8/8/8/R2N3K w - - 0 1", WHITE, "e1", 0},
        // Only the colour in side counts.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", BLACK, "a8", 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "d7", 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", BLACK, "d7", 1},
        // Knights jump.
        {"4k3/8/8/8/8/8/PPP5/1N2K3 w - - 0 1", WHITE, "a3", 1},
        {"4k3/8/8/8/8/8/PPP5/1N2K3 w - - 0 1", WHITE, "d2", 1},
        {"4k3/8/8/8/8/8/PPP5/1N2K3 w - - 0 1", WHITE, "b3", 1},  // by the pawns
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", WHITE, "b3", 0},
        {"4k3/8/8/8/8/8/8/7N w - - 0 1", WHITE, "a3", 0},
        {"4k3/8/8/8/8/8/8/7N w - - 0 1", WHITE, "g3", 1},
    };
    for (const attack_case& c : cases) {
        load_position(c.fen);
        EXPECT_EQ(attacked_by(c.colour, sq(c.square)), c.expected) << c.fen << " colour " << c.colour << " " << c.square;
    }
}

TEST(Attack, KingCoversItsNeighbours) {
    load_position("8/8/8/8/4K3/8/8/k7 w - - 0 1");
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        const int df = (square & 7) - 4;
        const int dr = (square >> 4) - 3;
        const bool neighbour = square != sq("e4") && df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
        EXPECT_EQ(attacked_by(WHITE, square), neighbour ? 1 : 0) << square_name(square);
    }
}

TEST(Attack, EmptyListAttacksNothing) {
    load_position("r1bqkbnr/pppppppp/2n5/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 0 1");
    piece_count[BLACK] = 0;
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        EXPECT_EQ(attacked_by(BLACK, square), 0) << square_name(square);
    }
}

TEST(Attack, EntriesWithoutPieceCodeAttackNothing) {
    const char* const fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    load_position(fen);
    for (const int code : {0, 4, -4, 8, OFFBOARD, 100, -100}) {
        load_position(fen);
        pieces[WHITE][2] = {code, sq("d4")};
        piece_count[WHITE] = 3;
        EXPECT_EQ(first_disagreement(), "") << "code " << code;
    }
}

// Every kind of piece of both colours alone on every square, every target: the
// geometry of the difference table, a piece's own square included, edges and all.
TEST(Attack, LonePieceOnEverySquare) {
    for (const char piece : std::string("PNBRQKpnbrqk")) {
        for (int square = 0; square < 64; ++square) {
            std::string grid(64, '.');
            grid[square] = piece;
            load_position(fen_of(grid, "w - - 0 1").c_str());
            const std::string problem = first_disagreement();
            ASSERT_EQ(problem, "") << piece << " on " << square_name((square / 8) * 16 + square % 8);
            const int own = (square / 8) * 16 + square % 8;
            EXPECT_EQ(attacked_by(WHITE, own) + attacked_by(BLACK, own), 0) << piece << " attacks its own square";
        }
    }
}

// Random placements of every density: blocked and open rays in all directions.
TEST(Attack, RandomPlacementsAgreeWithTheScan) {
    std::mt19937 random(7);
    const std::string kinds = "PNBRQKpnbrqk";
    for (int n = 0; n < 600; ++n) {
        const int pieces_wanted = 2 + n % 31;
        std::string grid(64, '.');
        int counts[2] = {0, 0};
        for (int placed = 0; placed < pieces_wanted;) {
            const int square = std::uniform_int_distribution<int>(0, 63)(random);
            const char piece = kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random)];
            const int colour = piece >= 'a' ? BLACK : WHITE;
            if (grid[square] != '.' || counts[colour] == MAX_PIECES) continue;
            grid[square] = piece;
            ++counts[colour];
            ++placed;
        }
        const std::string fen = fen_of(grid, "w - - 0 1");
        load_position(fen.c_str());
        ASSERT_EQ(first_disagreement(), "") << fen;
    }
}

// Positions of real games, reached by random legal play.
TEST(Attack, PlayedPositionsAgreeWithTheScan) {
    const char* const starts[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "R6r/8/8/2K5/5k2/8/8/r6R w - - 0 1",
        "B6b/8/8/8/2K5/4k3/8/b6B w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    std::mt19937 random(11);
    for (const char* fen : starts) {
        for (int game = 0; game < 4; ++game) {
            random_game(fen, 60, random, [&] {
                if (HasFatalFailure()) return;
                ASSERT_EQ(first_disagreement(), "") << "after " << hply << " moves from " << fen;
            });
            if (HasFatalFailure()) return;
        }
    }
}
