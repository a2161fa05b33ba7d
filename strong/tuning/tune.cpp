// rookery-tune: fits the Strong style's evaluation weights to the results of games
// (our own self-play), the way a logistic regression fits: every quiet position of
// the games is scored, its score turned into an expected result by a logistic curve,
// and the weights moved to bring the expectations closest, in least squares, to the
// results the games reached.
//
//   rookery-tune GAMES.pgn...    reads games whose moves are in coordinates (fastchess
//                                -pgnout notation=uci), prints the fitted weights.cpp
//
// Each weight's effect on each position is measured once by changing the weight and
// evaluating again (the evaluation is linear in almost all of them), the fit then
// runs on those effects, and the fitted weights are checked with the evaluation
// itself. A developer's tool: it is built beside the engine and never run by the
// tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/common/root_moves.h"
#include "search/search.h"
#include "strong/search_thread.h"

namespace {

struct sample {
    position_snapshot position;
    float result;  // White's: 1, 0.5 or 0
};

// The weights as one array of ints.
int* weight_array() { return reinterpret_cast<int*>(&strong::weights); }
constexpr int WEIGHT_COUNT = sizeof(strong::evaluation_weights) / sizeof(int);
static_assert(sizeof(strong::evaluation_weights) % sizeof(int) == 0);

// Skipped at the start of every game (the opening file's moves are not ours), and
// of every position only about one in this many is kept, so that one game's
// neighbouring positions do not count many times.
constexpr int OPENING_PLIES = 8;
constexpr int KEEP_ONE_IN = 2;

// The king-danger weights act through a square (and a cap): left as they are, the
// fit being one of weights the scores are linear in.
bool tuned(int index) {
    const int first = static_cast<int>(offsetof(strong::evaluation_weights, king_attack) / sizeof(int));
    const int last = static_cast<int>(offsetof(strong::evaluation_weights, king_danger_limit) / sizeof(int));
    return index < first || index > last;
}

// The search thread whose capture search finds the quiet positions, and whose pawn
// structures the evaluation of the game's position keeps.
strong::search_thread& tuning_thread() {
    static const auto thread = std::make_unique<strong::search_thread>(0);
    return *thread;
}

int white_score() {
    const int score = strong::evaluate(game, tuning_thread().pawns);
    return side == WHITE ? score : -score;
}

// The position at the end of the capture search's line: the quiet position whose
// static score the search stands on.
void go_to_quiet_leaf(int& made) {
    strong::search_thread& thread = tuning_thread();
    thread.prepare(game);
    thread.quiescence(-ROOT_BOUND, ROOT_BOUND);
    made = 0;
    for (int i = 0; i < thread.pv_length[0]; ++i) {
        if (!make_move(thread.pv[0][i])) break;
        ++made;
    }
}

void read_games(const char* file_name, std::vector<sample>& samples, std::mt19937& random) {
    std::ifstream in(file_name);
    if (!in) {
        std::fprintf(stderr, "rookery-tune: cannot read %s\n", file_name);
        return;
    }
    std::string line, fen, result, moves;
    const auto finish_game = [&]() {
        float value = -1;
        if (result == "1-0") value = 1;
        else if (result == "0-1") value = 0;
        else if (result == "1/2-1/2") value = 0.5f;
        if (value >= 0 && read_playable_position(fen.empty() ? START_FEN : fen.c_str())) {
            forget_check_state();
            std::istringstream words(moves);
            int plies = 0;
            for (std::string word; words >> word;) {
                if (word[0] == '{') {
                    while (word.back() != '}' && words >> word) {
                    }
                    continue;
                }
                if (word.size() < 4 || word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8') continue;
                refresh_root_moves();
                const int index = parse_move(word.c_str());
                if (index < 0 || !make_move(move_list[index])) break;
                forget_history();
                ++plies;
                if (plies < OPENING_PLIES || in_check(side) || random() % KEEP_ONE_IN != 0) continue;
                position_snapshot game_position;
                save_position(game_position);
                int made = 0;
                go_to_quiet_leaf(made);
                sample kept;
                save_position(kept.position);
                kept.result = value;
                samples.push_back(kept);
                while (made-- > 0) take_back();
                restore_position(game_position);
            }
        }
        fen.clear();
        result.clear();
        moves.clear();
    };
    bool in_moves = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("[Event ", 0) == 0 && in_moves) {
            finish_game();
            in_moves = false;
        }
        // A tag: [Name "value"].
        const auto tag = [&line](const std::string& name) {
            const std::string start = "[" + name + " \"";
            if (line.rfind(start, 0) != 0 || line.size() < start.size() + 2) return std::string();
            return line.substr(start.size(), line.size() - start.size() - 2);
        };
        if (line.rfind("[FEN ", 0) == 0) fen = tag("FEN");
        else if (line.rfind("[Result ", 0) == 0) result = tag("Result");
        else if (!line.empty() && line[0] != '[') {
            moves += " " + line;
            in_moves = true;
        }
    }
    finish_game();
}

double sigmoid(double score, double scale) { return 1.0 / (1.0 + std::pow(10.0, -scale * score / 400.0)); }

double mean_error(const std::vector<sample>& samples, const std::vector<double>& scores, double scale) {
    double total = 0;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        const double miss = samples[j].result - sigmoid(scores[j], scale);
        total += miss * miss;
    }
    return total / static_cast<double>(samples.size());
}

std::vector<double> evaluate_all(const std::vector<sample>& samples) {
    strong::prepare_evaluation();
    tuning_thread().pawns.clear();
    std::vector<double> scores(samples.size());
    for (std::size_t j = 0; j < samples.size(); ++j) {
        restore_position(samples[j].position);
        scores[j] = white_score();
    }
    return scores;
}

double best_scale(const std::vector<sample>& samples, const std::vector<double>& scores) {
    double best = 1.0;
    double best_error = mean_error(samples, scores, best);
    for (double scale = 0.2; scale <= 3.0; scale += 0.02) {
        const double error = mean_error(samples, scores, scale);
        if (error < best_error) {
            best_error = error;
            best = scale;
        }
    }
    return best;
}

// The weights as the file weights.cpp.
void print_weights() {
    std::printf("// The Strong style's evaluation values, in centipawns, {middlegame, endgame}. They\n"
                "// began as a player's reckoning and were then fitted by rookery-tune to the results\n"
                "// of the engine's own games.\n"
                "#include \"strong/strong.h\"\n\nnamespace strong {\n\nevaluation_weights weights = {\n");
    const auto& w = strong::weights;
    const auto pair = [](const strong::phase_score& s) {
        char text[32];
        std::snprintf(text, sizeof text, "{%d, %d}", s.middlegame, s.endgame);
        return std::string(text);
    };
    const auto list = [&](const strong::phase_score* s, int n) {
        std::string text = "{";
        for (int i = 0; i < n; ++i) {
            if (i > 0) text += ", ";
            text += pair(s[i]);
        }
        return text + "}";
    };
    const char* kinds[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    std::printf("    // material: pawn, knight, bishop, rook, queen, king\n    %s,\n", list(w.material, 6).c_str());
    std::printf("    // rank, from the owner's first rank to its eighth\n    {\n");
    for (int k = 0; k < 6; ++k) std::printf("        %s,  // %s\n", list(w.rank[k], 8).c_str(), kinds[k]);
    std::printf("    },\n    // file: a/h, b/g, c/f, d/e\n    {\n");
    for (int k = 0; k < 6; ++k) std::printf("        %s,  // %s\n", list(w.file[k], 4).c_str(), kinds[k]);
    std::printf("    },\n");
    std::printf("    // mobility per square: pawn, knight, bishop, rook, queen, king\n    %s,\n", list(w.mobility, 6).c_str());
    std::printf("    // a piece an enemy pawn attacks, a minor piece on an outpost\n    %s,\n    %s,\n",
                pair(w.attacked_by_pawn).c_str(), pair(w.outpost).c_str());
    std::printf("    // bishop pair\n    %s,\n", pair(w.bishop_pair).c_str());
    std::printf("    // rook on an open file, on a half-open file\n    %s,\n    %s,\n", pair(w.rook_open_file).c_str(),
                pair(w.rook_half_open_file).c_str());
    std::printf("    // passed pawn by rank\n    %s,\n", list(w.passed_pawn, 8).c_str());
    std::printf("    // passed pawn with its next square free, per rank\n    %s,\n", pair(w.passed_pawn_free).c_str());
    std::printf("    // passed pawn: the kings' race to its queening square, per square\n    %s,\n",
                pair(w.passed_pawn_king_distance).c_str());
    std::printf("    // doubled pawn, isolated pawn\n    %s,\n    %s,\n", pair(w.doubled_pawn).c_str(),
                pair(w.isolated_pawn).c_str());
    std::printf("    // king shield: a pawn one rank ahead, two ranks ahead\n    %s,\n", list(w.king_shield, 2).c_str());
    std::printf("    // king attack weight per square: pawn, knight, bishop, rook, queen, king\n    {");
    for (int k = 0; k < 6; ++k) std::printf("%s%d", k ? ", " : "", w.king_attack[k]);
    std::printf("},\n    // the most the king danger may cost\n    %d,\n", w.king_danger_limit);
    std::printf("    // tempo\n    %s,\n", pair(w.tempo).c_str());
    std::printf("};\n\n}  // namespace strong\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rookery-tune GAMES.pgn...\n");
        return 2;
    }
    init_hash();
    style = search_style::strong;
    std::mt19937 random(12345);
    std::vector<sample> samples;
    for (int i = 1; i < argc; ++i) read_games(argv[i], samples, random);
    std::fprintf(stderr, "%zu positions\n", samples.size());
    if (samples.empty()) return 1;

    std::vector<double> base = evaluate_all(samples);
    const double scale = best_scale(samples, base);
    std::fprintf(stderr, "scale %.2f, error %.6f\n", scale, mean_error(samples, base, scale));

    int* w = weight_array();
    const std::vector<int> start(w, w + WEIGHT_COUNT);
    for (int round = 0; round < 2; ++round) {
        // Each weight's effect on every score, measured by a step of STEP.
        constexpr int STEP = 16;
        std::vector<std::vector<std::pair<int, float>>> effects(samples.size());
        for (int i = 0; i < WEIGHT_COUNT; ++i) {
            if (!tuned(i)) continue;
            w[i] += STEP;
            const std::vector<double> moved = evaluate_all(samples);
            w[i] -= STEP;
            for (std::size_t j = 0; j < samples.size(); ++j) {
                const double effect = (moved[j] - base[j]) / STEP;
                if (effect != 0) effects[j].emplace_back(i, static_cast<float>(effect));
            }
        }
        // Gradient descent (Adam) on the changes to the weights, the scores taken as
        // linear in them.
        std::vector<double> change(WEIGHT_COUNT, 0), first(WEIGHT_COUNT, 0), second(WEIGHT_COUNT, 0);
        const double rate = 0.5, decay1 = 0.9, decay2 = 0.999;
        constexpr double REGULARISATION = 2e-7;
        for (int epoch = 1; epoch <= 3000; ++epoch) {
            std::vector<double> gradient(WEIGHT_COUNT, 0);
            for (std::size_t j = 0; j < samples.size(); ++j) {
                double score = base[j];
                for (const auto& [i, effect] : effects[j]) score += effect * change[i];
                const double expected = sigmoid(score, scale);
                const double slope = -2 * (samples[j].result - expected) * expected * (1 - expected) * std::log(10.0) * scale / 400;
                for (const auto& [i, effect] : effects[j]) gradient[i] += slope * effect;
            }
            for (int i = 0; i < WEIGHT_COUNT; ++i) {
                // A little pull towards the weights as they were, for those few
                // positions bear on.
                const double g = gradient[i] / static_cast<double>(samples.size()) + REGULARISATION * change[i];
                first[i] = decay1 * first[i] + (1 - decay1) * g;
                second[i] = decay2 * second[i] + (1 - decay2) * g * g;
                const double corrected1 = first[i] / (1 - std::pow(decay1, epoch));
                const double corrected2 = second[i] / (1 - std::pow(decay2, epoch));
                change[i] -= rate * corrected1 / (std::sqrt(corrected2) + 1e-12);
            }
        }
        for (int i = 0; i < WEIGHT_COUNT; ++i) w[i] += static_cast<int>(std::lround(change[i]));
        base = evaluate_all(samples);
        std::fprintf(stderr, "round %d: error %.6f with the evaluation itself\n", round + 1, mean_error(samples, base, scale));
    }
    std::fprintf(stderr, "changed:");
    for (int i = 0; i < WEIGHT_COUNT; ++i)
        if (w[i] != start[i]) std::fprintf(stderr, " [%d] %d->%d", i, start[i], w[i]);
    std::fprintf(stderr, "\n");
    print_weights();
    return 0;
}
