// The Strong style's evaluation: the same score for a position and its colours
// reversed, drawn material, the lone king driven to the edge, the static exchange.
#include <algorithm>
#include <cctype>

#include "search_support.h"
#include <memory>

#include "strong/strong.h"

namespace {

// The pawn structures the game position's evaluations keep.
strong::pawn_cache& pawn_structures() {
    static const auto cache = std::make_unique<strong::pawn_cache>();
    return *cache;
}

int game_evaluation() { return strong::evaluate(game, pawn_structures()); }

}  // namespace

namespace {

// The position with the board turned about and the colours swapped: ranks in
// reverse order, every piece of the other colour, the other side to move, the
// castling rights and the en-passant square with them.
std::string mirrored(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, to_move, castling, en_passant, rest;
    fields >> placement >> to_move >> castling >> en_passant;
    std::getline(fields, rest);
    std::vector<std::string> ranks;
    std::istringstream rows(placement);
    for (std::string row; std::getline(rows, row, '/');) ranks.push_back(row);
    std::reverse(ranks.begin(), ranks.end());
    std::string turned;
    for (const auto& row : ranks) turned += (turned.empty() ? "" : "/") + row;
    const auto swap_case = [](std::string text) {
        for (char& c : text) c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                               : static_cast<char>(std::toupper(c));
        return text;
    };
    std::string rights = castling == "-" ? "-" : swap_case(castling);
    std::sort(rights.begin(), rights.end(), [](char a, char b) {
        const auto rank = [](char c) { return std::string("KQkq").find(c); };
        return rank(a) < rank(b);
    });
    if (en_passant != "-") en_passant[1] = en_passant[1] == '3' ? '6' : '3';
    return swap_case(turned) + (to_move == "w" ? " b " : " w ") + rights + " " + en_passant + rest;
}

int strong_score(const std::string& fen) {
    load_position(fen.c_str());
    return game_evaluation();
}

TEST(StrongEvaluation, APositionAndItsMirrorImageScoreTheSame) {
    const char* positions[] = {
        START_FEN,
        TACTICAL_FEN,
        MIDDLEGAME_FEN,
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",  // passed pawns, kings in play
        "8/5k2/8/3P4/8/8/8/4K3 b - - 0 1",            // one passed pawn and the kings' race
        "4k3/8/8/8/8/8/8/4KQ2 w - - 0 1",             // a lone king
        "4k3/8/8/8/8/8/8/2B1KN2 w - - 0 1",           // bishop and knight against it
        "6k1/5ppp/8/8/8/8/PP3PPP/3RR1K1 b - - 0 1",   // rooks, a half-open file
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        EXPECT_EQ(strong_score(fen), strong_score(mirrored(fen))) << mirrored(fen);
    }
}

// The pawn structures kept in the table give the scores a fresh evaluation gives,
// whatever came between: positions with the same pawns and other kings and pieces
// in turn.
TEST(StrongEvaluation, KeptPawnStructuresScoreAsFreshOnes) {
    const char* positions[] = {
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/2p5/3p4/1P5r/KR3p2/7k/4P1P1/8 w - - 0 1",
        "8/2p5/3p4/1P6/1R3p2/K6k/4P1P1/4r3 b - - 0 1",
        TACTICAL_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N4p/PPPBBPPP/R3K2R b KQkq - 0 1",
    };
    std::vector<int> fresh;
    for (const char* fen : positions) {
        pawn_structures().clear();
        fresh.push_back(strong_score(fen));
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(strong_score(positions[i]), fresh[i]) << positions[i];
}

TEST(StrongEvaluation, MaterialThatCannotMateScoresNothing) {
    for (const char* fen : {"8/8/3k4/8/8/4K3/8/8 w - - 0 1", "8/8/3k4/8/8/4K3/8/5N2 w - - 0 1",
                            "8/8/3k4/8/8/4K3/8/5N2 b - - 0 1", "8/8/3k4/2b5/8/4K3/8/8 w - - 0 1",
                            // a knight cannot win against pawns either
                            "8/pp6/3k4/8/8/4K3/8/5N2 w - - 0 1"}) {
        load_position(fen);
        EXPECT_EQ(game_evaluation(), 0) << fen;
    }
    for (const char* fen : {"8/8/3k4/8/8/4K3/8/8 w - - 0 1", "8/8/3k4/8/8/4K3/8/5N2 b - - 0 1",
                            "8/8/3k4/2b5/8/4K3/8/8 w - - 0 1"}) {
        load_position(fen);
        EXPECT_TRUE(strong::insufficient_material(game)) << fen;
    }
    for (const char* fen : {"8/pp6/3k4/8/8/4K3/8/5N2 w - - 0 1", "8/8/3k4/8/8/4K3/8/4NN2 w - - 0 1",
                            "8/8/3k4/2b5/8/4K3/8/5N2 w - - 0 1"}) {
        load_position(fen);
        EXPECT_FALSE(strong::insufficient_material(game)) << fen;
    }
    // Mating material, and a lead in pawns, count in full (a pawn kept at a quarter, as
    // a minor piece's lead without pawns is, would be below 30); two knights hardly at all.
    EXPECT_GT(strong_score("8/8/3k4/8/8/4K3/8/5R2 w - - 0 1"), 400);
    EXPECT_GT(strong_score("8/8/3k4/8/8/4K3/4P3/8 w - - 0 1"), 50);
    EXPECT_LT(strong_score("8/8/3k4/8/8/4K3/8/4NN2 w - - 0 1"), 100);
    // A rook against a minor piece is far less than the rook's worth: less than half
    // of what the rook scores against the bare king, the kings standing as they do.
    EXPECT_LT(2 * strong_score("8/8/3k4/3n4/8/4K3/8/5R2 w - - 0 1"), strong_score("8/8/3k4/8/8/4K3/8/5R2 w - - 0 1"));
}

// Against a bare king the winner wants it on the edge and its own king near; with
// bishop and knight, in a corner of the bishop's colour.
TEST(StrongEvaluation, TheLoneKingBelongsOnTheEdge) {
    EXPECT_GT(strong_score("7k/8/5K2/8/8/8/8/1Q6 w - - 0 1"), strong_score("8/8/8/3k4/8/5K2/8/1Q6 w - - 0 1"));
    EXPECT_GT(strong_score("8/8/8/3k4/8/3K4/8/1R6 w - - 0 1"), strong_score("8/8/8/3k4/8/8/8/1R4K1 w - - 0 1"));
    // The bishop on c1 stands on a dark square: a1 and h8 are its corners.
    EXPECT_GT(strong_score("7k/8/6K1/8/8/8/8/2B2N2 w - - 0 1"), strong_score("k7/8/1K6/8/8/8/8/2B2N2 w - - 0 1"));
}

// Pieces massed on the squares around the enemy king are a danger to that king, to
// the attacker's good: the knight, bishop and queen around Black's king (Black's one
// attacker counts for nothing) with king-attack weights, against the same position
// without them; and the same with the colours reversed.
TEST(StrongEvaluation, AttacksOnTheEnemyKingCountForTheAttacker) {
    const std::string attack = "r1b2rk1/ppq2ppp/2n1p3/6NQ/3P4/2PB4/PP3PPP/R4RK1 w - - 0 1";
    const strong::evaluation_weights kept = strong::weights;
    const auto scores = [](const std::string& fen) {
        std::fill(std::begin(strong::weights.king_attack), std::end(strong::weights.king_attack), 0);
        const int without = strong_score(fen);
        for (int kind = strong::KNIGHT_KIND; kind <= strong::QUEEN_KIND; ++kind) strong::weights.king_attack[kind] = 10;
        strong::weights.king_danger_limit = 1000;
        return std::pair{without, strong_score(fen)};
    };
    const auto [white_without, white_with] = scores(attack);
    const auto [black_without, black_with] = scores(mirrored(attack));
    strong::weights = kept;
    EXPECT_GT(white_with, white_without + 20);
    EXPECT_GT(black_with, black_without + 20);
}

struct exchange_case {
    const char* fen;
    const char* capture;
    int value;
};

TEST(StrongExchange, EachSideRecapturesWithItsCheapestPieceAndMayStop) {
    const exchange_case cases[] = {
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100},        // an undefended pawn
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -800},     // a pawn defended by a pawn
        {"4k3/8/2p5/3p4/4P3/8/8/3QK3 w - - 0 1", "e4d5", 100},    // pawn, pawn and queen take in turn
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},     // the rook behind backs the first
        {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -400},  // two rooks each
        {"4k3/8/8/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 300},       // a knight for nothing
        {"4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0},       // knight for knight
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},       // en passant
    };
    for (const exchange_case& c : cases) {
        SCOPED_TRACE(c.fen);
        load_position(c.fen);
        move_rec capture{};
        ASSERT_TRUE(find_generated_move(c.capture, capture)) << c.capture;
        EXPECT_EQ(strong::exchange_value(game, capture), c.value) << c.capture;
        EXPECT_TRUE(strong::exchange_at_least(game, capture, c.value)) << c.capture;
        EXPECT_FALSE(strong::exchange_at_least(game, capture, c.value + 1)) << c.capture;
    }
}

// The threshold test stops early but must answer as the whole exchange does, for
// every move (quiet ones, promotions, en passant, king captures), on crowded squares
// where pieces behind others join in.
TEST(StrongExchange, ThresholdTestAgreesWithTheWholeExchange) {
    const char* const fens[] = {
        "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 0 7",
        "2rr2k1/1b2qppp/p3pn2/1p6/3N4/1BP1Q3/PP3PPP/3RR1K1 b - - 0 18",
        "3q1rk1/1b1r1ppp/p3pn2/1pn5/4P3/P1N1BN2/1PQ1BPPP/3R1RK1 w - - 0 15",
        "r3k2r/1P1n1pp1/4p3/2bpP1Pp/Q7/2N2N2/PP3P1P/R3K2R w KQkq h6 0 20",
        "4r1k1/3r1ppp/8/3p4/3R4/3R4/3Q1PPP/6K1 w - - 0 1",
        "1k6/8/8/3q4/4K3/8/8/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        load_position(fen);
        move_rec moves[MAX_MOVES_PER_PLY];
        const move_rec* const end = generate_moves(game, moves);
        ASSERT_GT(end - moves, 0);
        for (const move_rec* move = moves; move != end; ++move) {
            const int value = strong::exchange_value(game, *move);
            for (int threshold = -1200; threshold <= 1200; threshold += 20) {
                ASSERT_EQ(strong::exchange_at_least(game, *move, threshold), value >= threshold)
                    << coordinate_text(*move) << " threshold " << threshold;
            }
            for (int threshold : {value - 1, value, value + 1})
                ASSERT_EQ(strong::exchange_at_least(game, *move, threshold), value >= threshold)
                    << coordinate_text(*move) << " threshold " << threshold;
        }
    }
}

}  // namespace
