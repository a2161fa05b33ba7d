// The engine's quantised network against the trainer's float network: the trainer
// writes beside each network NAME.rknn.check, lines "FEN<TAB>centipawns" of its
// float output (side to move's view); the embedded default's are read here. The two
// differ by the rounding of the weights: no more than CHECK_TOLERANCE_CP plus
// 1/CHECK_TOLERANCE_SHARE of the score.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/engine_state.h"
#include "strong/network/network_evaluation.h"
#include "strong/network/network_store.h"

namespace {

constexpr double CHECK_TOLERANCE_CP = 5;
constexpr double CHECK_TOLERANCE_SHARE = 50;

TEST(NetworkOutput, MatchesTheTrainersFloatOutputOnItsPositions) {
    const std::string path = std::string(ROOKERY_SOURCE_DIR) + "/strong/network/default.rknn.check";
    std::ifstream file(path);
    if (!file) GTEST_SKIP() << "no " << path;
    ASSERT_EQ(strong::network_in_force.source(), strong::DEFAULT_NETWORK_NAME);
    std::string line;
    int positions = 0;
    double largest = 0;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || tab == std::string::npos) continue;
        const std::string fen = line.substr(0, tab);
        const double expected = std::strtod(line.c_str() + tab + 1, nullptr);
        SCOPED_TRACE(fen);
        ASSERT_TRUE(fen_text_is_playable(fen.c_str()));
        load_position(fen.c_str());
        const int engine = strong::network_output_of(game);
        const double difference = std::fabs(engine - expected);
        EXPECT_LE(difference, CHECK_TOLERANCE_CP + std::fabs(expected) / CHECK_TOLERANCE_SHARE)
            << "engine " << engine << ", trainer " << expected;
        if (difference > largest) largest = difference;
        ++positions;
    }
    EXPECT_GE(positions, 10);
    RecordProperty("largest_difference_cp", std::to_string(largest));
}

}  // namespace
