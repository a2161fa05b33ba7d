// The network's accumulators along a line: made incrementally (lazily, from the
// nearest computed ply) they equal the accumulator computed from the pieces, after
// every kind of move, take backs and null moves, in every position of the perft
// suite; and the AVX2 and portable paths give the same integers.
#include <cstring>
#include <memory>
#include <random>

#include "move_test_support.h"
#include "moves/position_moves.h"
#include "strong/network/accumulator_stack.h"
#include "strong/network/network_file.h"
#include "strong/network/network_output.h"
#include "strong/network/network_store.h"

namespace {

using namespace strong;

bool same(const accumulator& a, const accumulator& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

accumulator from_scratch(const position& pos) {
    accumulator fresh;
    refresh_accumulator(pos, network_in_force.weights(), fresh);
    return fresh;
}

// The kinds of move the lines must have made.
enum move_kind { QUIET, CAPTURE, PROMOTION, CAPTURE_PROMOTION, EN_PASSANT, CASTLE_SHORT, CASTLE_LONG, KIND_TOTAL };
const char* const kind_names[KIND_TOTAL] = {"quiet",          "capture",    "promotion", "capture promotion",
                                            "en passant",     "king side castling", "queen side castling"};

move_kind kind_of_move(const position& pos, const move_rec& move) {
    if (move.castle != 0) return move.castle == CASTLE_KINGSIDE ? CASTLE_SHORT : CASTLE_LONG;
    if (move.ep_capture != 0) return EN_PASSANT;
    const bool capture = pos.board[move.to]->type != EMPTY;
    if (move.promote != 0) return capture ? CAPTURE_PROMOTION : PROMOTION;
    return capture ? CAPTURE : QUIET;
}

// A random line through one position: moves (the rarer kinds preferred), take
// backs of moves and null moves, and null moves, up to `steps` of them.
class random_line {
public:
    random_line(const position& start, std::mt19937& random) : pos(start), random_(random) {
        pos.ply = 0;
        stack = std::make_unique<accumulator_stack>();
        stack->reset(pos);
    }

    position pos;
    std::unique_ptr<accumulator_stack> stack;
    int made[KIND_TOTAL] = {};
    int null_moves = 0;
    int take_backs = 0;

    // One step; false when the line is stuck (no legal move and nothing to take back).
    bool step() {
        const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        if (!undo_.empty() && (roll < 20 || pos.ply >= 100)) {
            take_back_one();
            return true;
        }
        if (roll < 30 && !in_check(pos, pos.side)) {
            null_move();
            return true;
        }
        if (make_random_move()) return true;
        if (undo_.empty()) return false;
        take_back_one();
        return true;
    }

private:
    std::mt19937& random_;
    // For each ply made: -1 for a move, else the en-passant square a null move cleared.
    std::vector<int> undo_;
    move_rec moves_[MAX_MOVES_PER_PLY];

    void null_move() {
        undo_.push_back(pos.ep_location);
        pos.ep_location = 0;
        pos.side = static_cast<std::int16_t>(1 - pos.side);
        ++pos.ply;
        stack->after_null_move(pos);
        ++null_moves;
    }

    void take_back_one() {
        const int ep = undo_.back();
        undo_.pop_back();
        if (ep < 0) {
            take_back(pos);
        } else {
            --pos.ply;
            pos.side = static_cast<std::int16_t>(1 - pos.side);
            pos.ep_location = ep;
        }
        ++take_backs;
    }

    bool make_random_move() {
        const move_rec* end = generate_moves(pos, moves_);
        std::vector<move_rec> legal;
        std::vector<move_rec> rare;
        for (const move_rec* m = moves_; m != end; ++m) {
            if (!make_move(pos, *m)) continue;
            take_back(pos);
            legal.push_back(*m);
            // Double pushes lead to en-passant captures.
            if (kind_of_move(pos, *m) >= PROMOTION || m->creating_ep != 0) rare.push_back(*m);
        }
        if (legal.empty()) return false;
        const std::vector<move_rec>& from = !rare.empty() && random_() % 2 == 0 ? rare : legal;
        const move_rec move = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
        ++made[kind_of_move(pos, move)];
        EXPECT_TRUE(make_move(pos, move));
        stack->after_make(pos);
        undo_.push_back(-1);
        return true;
    }
};

TEST(NetworkAccumulator, IncrementalEqualsFromScratchAlongRandomLines) {
    std::mt19937 random(20270102);
    int made[KIND_TOTAL] = {};
    int null_moves = 0, take_backs = 0, compared = 0;
    // Besides the suite, a position full of double pushes past enemy pawns.
    const char* const en_passant_practice = "4k3/p1p1p1p1/8/1P1P1P1P/p1p1p1p1/8/1P1P1P1P/4K3 w - - 0 1";
    const int lines = 4 * perft_suite_size + 40;
    for (int n = 0; n < lines; ++n) {
        const std::string fen = n < 4 * perft_suite_size ? movetest::row_fen(n % perft_suite_size) : en_passant_practice;
        SCOPED_TRACE(fen);
        load_position(fen.c_str());
        random_line line(game, random);
        ASSERT_TRUE(same(line.stack->current(line.pos), from_scratch(line.pos)));
        for (int step = 0; step < 150 && line.step(); ++step) {
            // Compared at about every other step, so that some updates run over several plies.
            if (random() % 2 == 0) continue;
            ASSERT_TRUE(same(line.stack->current(line.pos), from_scratch(line.pos))) << "after step " << step;
            ++compared;
        }
        for (int k = 0; k < KIND_TOTAL; ++k) made[k] += line.made[k];
        null_moves += line.null_moves;
        take_backs += line.take_backs;
    }
    for (int k = 0; k < KIND_TOTAL; ++k) EXPECT_GT(made[k], 20) << kind_names[k];
    EXPECT_GT(null_moves, 100);
    EXPECT_GT(take_backs, 100);
    EXPECT_GT(compared, 1000);
}

// A network whose weights reach the limits a network may have: output weights of
// +-127, accumulators anywhere in 16 bits.
TEST(NetworkVectorPaths, OutputsAgreeAtTheLimitsOfTheFormat) {
    if (!avx2_supported()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(7);
    auto net = std::make_unique<network>();
    for (int round = 0; round < 200; ++round) {
        std::uniform_int_distribution<int> weight(-NETWORK_OUTPUT_WEIGHT_LIMIT, NETWORK_OUTPUT_WEIGHT_LIMIT);
        for (std::int16_t& w : net->output_weights)
            w = static_cast<std::int16_t>(round % 4 == 0 ? (random() % 2 ? 127 : -127) : weight(random));
        net->output_bias = static_cast<std::int32_t>(random());
        net->scale = 1 + random() % NETWORK_SCALE_LIMIT;
        accumulator acc;
        std::uniform_int_distribution<int> value(round % 2 == 0 ? INT16_MIN : -40, round % 2 == 0 ? INT16_MAX : 300);
        for (auto& half : acc.values)
            for (std::int16_t& v : half) v = static_cast<std::int16_t>(value(random));
        for (int side = WHITE; side <= BLACK; ++side) {
            // The formula, in 64 bits throughout.
            std::int64_t total = net->output_bias;
            for (int i = 0; i < 2 * NETWORK_HIDDEN; ++i) {
                const int v = acc.values[i < NETWORK_HIDDEN ? side : 1 - side][i % NETWORK_HIDDEN];
                const std::int64_t c = v < 0 ? 0 : v > NETWORK_QA ? NETWORK_QA : v;
                total += c * net->output_weights[i] * c;
            }
            const int expected = static_cast<int>(total * net->scale / (std::int64_t{NETWORK_QA} * NETWORK_QA * NETWORK_QB));
            EXPECT_EQ(network_output(acc, side, *net, vector_path::portable), expected);
            EXPECT_EQ(network_output(acc, side, *net, vector_path::avx2), expected);
        }
    }
}

TEST(NetworkVectorPaths, UpdatesAndOutputsAgreeAlongRandomLines) {
    if (!avx2_supported()) GTEST_SKIP() << "no AVX2 on this processor";
    const network& net = network_in_force.weights();
    std::mt19937 random(11);
    int compared = 0;
    for (int row = 0; row < perft_suite_size; row += 3) {
        load_position(movetest::row_fen(row).c_str());
        position pos = game;
        accumulator parent = from_scratch(pos);
        move_rec moves[MAX_MOVES_PER_PLY];
        for (int step = 0; step < 40; ++step) {
            const move_rec* end = generate_moves(pos, moves);
            std::vector<move_rec> legal;
            for (const move_rec* m = moves; m != end; ++m) {
                if (!make_move(pos, *m)) continue;
                take_back(pos);
                legal.push_back(*m);
            }
            if (legal.empty()) break;
            ASSERT_TRUE(make_move(pos, legal[random() % legal.size()]));
            const move_changes changes = changes_of_last_move(pos);
            accumulator portable, vectorised;
            update_accumulator(parent, changes, net, portable, vector_path::portable);
            update_accumulator(parent, changes, net, vectorised, vector_path::avx2);
            ASSERT_TRUE(same(portable, vectorised));
            ASSERT_TRUE(same(portable, from_scratch(pos)));
            EXPECT_EQ(network_output(portable, pos.side, net, vector_path::portable),
                      network_output(portable, pos.side, net, vector_path::avx2));
            parent = portable;
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);
}

}  // namespace
