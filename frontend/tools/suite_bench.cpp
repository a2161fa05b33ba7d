// The engine's bench, as testing frameworks run it ("rookery bench" with nothing
// after it): a suite of middlegames and endgames, each searched to a fixed depth in
// the Strong style from a fresh table. The node total is the signature of the
// search's behaviour; the speed is timed over the searches alone, not the set-up of
// the table.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "frontend/common/engine_settings.h"
#include "frontend/common/search_report.h"
#include "frontend/common/time_plan.h"
#include "frontend/frontend.h"
#include "frontend/tools/tools.h"
#include "search/search.h"

namespace {

constexpr int SUITE_DEPTH = 11;
// The size of the table of each search, about what a test's games give each engine.
constexpr int SUITE_HASH_MEGABYTES = 16;

const char* const suite_positions[] = {
    // Middlegames from the main openings.
    "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N1P/PP1P1PP1/RNBQR1K1 b - - 0 9",
    "r1bq1rk1/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PP3PPP/2RQKB1R w K - 0 8",
    "rn1qkb1r/1p3ppp/p2pbn2/4p3/4P3/1NN1BP2/PPP3PP/R2QKB1R b KQkq - 0 8",
    "r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "rnbqk2r/pp2nppp/4p3/2ppP3/3P2Q1/P1P5/2P2PPP/R1B1KBNR b KQkq - 2 7",
    "rn1qkbnr/pp3ppp/4p3/2ppPb2/3P4/4BN2/PPP1BPPP/RN1QK2R b KQkq - 1 6",
    "r1bqk2r/ppp1bppp/1nn5/4p3/8/2N2NP1/PP1PPPBP/R1BQ1RK1 w kq - 4 8",
    "r1bq1rk1/1pp2ppp/p1np1n2/2b1p3/P1B1P3/2PP1N2/1P3PPP/RNBQR1K1 b - - 2 8",
    // Sharper middlegames with fewer pieces.
    "2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1",
    "r5k1/5ppp/1p6/p1pNn3/P1P5/1P4P1/5P1P/3R2K1 w - - 0 30",
    // Endgames: bishop, rook, queen and pawns.
    "8/3b1k2/1p3p2/p1pP2p1/P1P3P1/1P1B1K2/8/8 w - - 0 40",
    "8/5pk1/6p1/3R4/1r5P/6P1/5PK1/8 w - - 0 40",
    "8/5pk1/q5p1/7p/7P/4Q1P1/5PK1/8 w - - 0 50",
    "8/2k5/1pp5/p7/P1P5/1P3K2/8/8 w - - 0 45",
};

}  // namespace

int suite_bench() {
    mode = MODE_BENCHMARK;
    if (!choose_style_named("Strong")) {
        std::fputs("rookery bench: no Strong style in this program\n", stderr);
        return 1;
    }
    if (!resize_table(SUITE_HASH_MEGABYTES)) {
        std::fprintf(stderr, "rookery bench: no memory for a table of %d MB\n", SUITE_HASH_MEGABYTES);
        return 1;
    }
    const int count = static_cast<int>(sizeof suite_positions / sizeof suite_positions[0]);
    // Named apart from the middlegame benchmark ("rookery bench DEPTH"), which prints
    // one position's deepening. No number here stands before "nodes" or "nps": the
    // frameworks take the last such numbers they find.
    std::printf("rookery bench, the engine bench: %d positions to depth %d, Strong style, a %d MB table each "
                "(the one-middlegame benchmark is \"rookery bench DEPTH\")\n",
                count, SUITE_DEPTH, SUITE_HASH_MEGABYTES);
    std::printf("%3s %6s %10s %8s  %-5s  %s\n", "#", "score", "searched", "ms", "move", "position");
    std::uint64_t total_nodes = 0;
    double total_seconds = 0;
    for (int index = 0; index < count; ++index) {
        if (!read_playable_position(suite_positions[index])) {
            std::fprintf(stderr, "rookery bench: position %d cannot be played\n", index + 1);
            return 1;
        }
        // Each search starts from what a fresh process has, its table's pages made
        // resident before the clock starts.
        empty_table();
        make_table_resident();
        const auto started = std::chrono::steady_clock::now();
        search_under_plan({SUITE_DEPTH, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        total_nodes += last_result.nodes;
        total_seconds += seconds;
        std::printf("%3d %6d %10" PRIu64 " %8.0f  %-5s  %s\n", index + 1, last_result.lines[0].score, last_result.nodes,
                    seconds * 1000, coordinate_text(last_result.standing.moves[0]).c_str(), suite_positions[index]);
    }
    // The last line, which the frameworks read: the node total and the speed.
    std::printf("%" PRIu64 " nodes %.0f nps\n", total_nodes,
                total_seconds > 0 ? static_cast<double>(total_nodes) / total_seconds : 0.0);
    return 0;
}
