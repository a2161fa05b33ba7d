// rookery-tune: fits the Strong style's evaluation weights to the results of games
// (our own self-play), the way a logistic regression fits: every quiet position of
// the games is scored, its score turned into an expected result by a logistic curve,
// and the weights moved to bring the expectations closest, in least squares, to the
// results the games reached.
//
//   rookery-tune [OPTIONS] GAMES.pgn...   reads games whose moves are in coordinates
//                                        (fastchess -pgnout notation=uci), prints the
//                                        fitted weights.cpp, the fit's figures on stderr
//     --neutral-start      fit from plain material (pawn 100, knight and bishop 300,
//                          rook 500, queen 900) and every other value 0, not from the
//                          weights built in
//     --threads N          evaluations and descent shared among N processes (1)
//     --rounds N           rounds of the fit (3)
//     --epochs N           descent steps a round (1000)
//     --regularisation R   pull towards the start (1e-7)
//     --keep-one-in N      of the positions, about one in N kept (1: all)
//
// Each round measures, once, the effect of each weight on each score by changing the
// weight and evaluating again (the scores are linear in almost all of them), descends
// on those effects, and checks the fitted weights with the evaluation itself. The
// king-danger values act through a square and a cap, so they are fitted after the
// descent by steps up and down, each judged by the evaluation itself. A developer's
// tool: it is built beside the engine and never run by the tests.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "strong/strong.h"
#include "strong/tuning/tuning.h"

namespace {

using tuning::sample;

// The weights as one array of ints.
int* weight_array() { return reinterpret_cast<int*>(&strong::weights); }
constexpr int WEIGHT_COUNT = sizeof(strong::evaluation_weights) / sizeof(int);
static_assert(sizeof(strong::evaluation_weights) % sizeof(int) == 0);
int index_of(const int& field) { return static_cast<int>(&field - weight_array()); }

// The king-danger values: each kind's attack weight and the cap.
bool king_danger_value(int index) {
    return index >= index_of(strong::weights.king_attack[0]) && index <= index_of(strong::weights.king_danger_limit);
}

struct fit_options {
    bool neutral_start = false;
    int children = 1;
    int rounds = 3;
    int epochs = 1000;
    double regularisation = 1e-7;
    int keep_one_in = 1;
    std::vector<std::string> files;
};

// The cap of the king danger at the neutral start: out of reach, so that the attack
// weights, all 0 there, are free to grow until the fit finds a cap.
constexpr int OPEN_DANGER_LIMIT = 1000;
constexpr int NEUTRAL_MATERIAL[strong::KIND_COUNT] = {100, 300, 300, 500, 900, 0};

void set_neutral_start() {
    strong::weights = strong::evaluation_weights{};
    for (int kind = 0; kind < strong::KIND_COUNT; ++kind)
        strong::weights.material[kind] = {NEUTRAL_MATERIAL[kind], NEUTRAL_MATERIAL[kind]};
    strong::weights.king_danger_limit = OPEN_DANGER_LIMIT;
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

double best_scale(const std::vector<sample>& samples, const std::vector<double>& scores) {
    double best = 1.0;
    double best_error = mean_error(samples, scores, best);
    for (double scale = 0.2; scale <= 3.0; scale += 0.01) {
        const double error = mean_error(samples, scores, scale);
        if (error < best_error) {
            best_error = error;
            best = scale;
        }
    }
    return best;
}

int white_score() {
    const int score = strong::evaluate(game, tuning::tuning_thread().pawns);
    return side == WHITE ? score : -score;
}

void read_all(const fit_options& options, std::vector<sample>& samples, int& games) {
    const auto outputs = tuning::in_children(options.children, [&](int child, std::FILE* output) {
        std::vector<std::string> mine;
        for (std::size_t i = static_cast<std::size_t>(child); i < options.files.size();
             i += static_cast<std::size_t>(options.children))
            mine.push_back(options.files[i]);
        std::vector<sample> read;
        int read_games = 0;
        tuning::read_games(mine, options.keep_one_in, read, read_games);
        const std::size_t count = read.size();
        tuning::write_values(output, &read_games, 1);
        tuning::write_values(output, &count, 1);
        tuning::write_values(output, read.data(), count);
    });
    for (std::FILE* input : outputs) {
        int read_games = 0;
        std::size_t count = 0;
        bool whole = tuning::read_values(input, &read_games, 1) && tuning::read_values(input, &count, 1);
        const std::size_t first = samples.size();
        if (whole) samples.resize(first + count);
        whole = whole && tuning::read_values(input, samples.data() + first, count);
        if (!whole) {
            std::fprintf(stderr, "rookery-tune: a child's positions were cut short\n");
            std::exit(1);
        }
        games += read_games;
        std::fclose(input);
    }
}

// Every sample's score, White's view, by the evaluation with the weights as they are.
std::vector<double> evaluate_all(const std::vector<sample>& samples, int children) {
    strong::prepare_evaluation();
    tuning::tuning_thread().pawns.clear();
    const auto outputs = tuning::in_children(children, [&](int child, std::FILE* output) {
        const tuning::slice part = tuning::slice_of(samples.size(), child, children);
        std::vector<double> scores;
        for (std::size_t j = part.begin; j < part.end; ++j) {
            restore_position(samples[j].position);
            scores.push_back(white_score());
        }
        tuning::write_values(output, scores.data(), scores.size());
    });
    std::vector<double> scores(samples.size());
    for (int child = 0; child < children; ++child) {
        const tuning::slice part = tuning::slice_of(samples.size(), child, children);
        if (!tuning::read_values(outputs[child], scores.data() + part.begin, part.end - part.begin)) {
            std::fprintf(stderr, "rookery-tune: a child's scores were cut short\n");
            std::exit(1);
        }
        std::fclose(outputs[child]);
    }
    return scores;
}

// Each weight's effect on each score, per unit: for sample j, the weights
// weight[start[j]..start[j+1]) and their effects.
struct effect_table {
    std::vector<std::size_t> start;
    std::vector<std::uint16_t> weight;
    std::vector<float> effect;
};

effect_table measure_effects(const std::vector<sample>& samples, const std::vector<double>& base, int children) {
    constexpr int STEP = 16;
    int* w = weight_array();
    const auto outputs = tuning::in_children(children, [&](int child, std::FILE* output) {
        const tuning::slice part = tuning::slice_of(samples.size(), child, children);
        std::vector<std::vector<std::pair<std::uint16_t, float>>> found(part.end - part.begin);
        for (int i = 0; i < WEIGHT_COUNT; ++i) {
            if (king_danger_value(i)) continue;
            w[i] += STEP;
            strong::prepare_evaluation();
            tuning::tuning_thread().pawns.clear();
            for (std::size_t j = part.begin; j < part.end; ++j) {
                restore_position(samples[j].position);
                const double effect = (white_score() - base[j]) / STEP;
                if (effect != 0)
                    found[j - part.begin].emplace_back(static_cast<std::uint16_t>(i), static_cast<float>(effect));
            }
            w[i] -= STEP;
        }
        for (const auto& entries : found) {
            const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
            tuning::write_values(output, &count, 1);
            for (const auto& [index, effect] : entries) {
                tuning::write_values(output, &index, 1);
                tuning::write_values(output, &effect, 1);
            }
        }
    });
    effect_table table;
    table.start.push_back(0);
    for (std::FILE* input : outputs) {
        for (std::uint32_t count = 0; tuning::read_values(input, &count, 1);) {
            for (std::uint32_t k = 0; k < count; ++k) {
                std::uint16_t index = 0;
                float effect = 0;
                if (!tuning::read_values(input, &index, 1) || !tuning::read_values(input, &effect, 1)) {
                    std::fprintf(stderr, "rookery-tune: a child's effects were cut short\n");
                    std::exit(1);
                }
                table.weight.push_back(index);
                table.effect.push_back(effect);
            }
            table.start.push_back(table.weight.size());
        }
        std::fclose(input);
    }
    if (table.start.size() != samples.size() + 1) {
        std::fprintf(stderr, "rookery-tune: effects for %zu positions of %zu\n", table.start.size() - 1,
                     samples.size());
        std::exit(1);
    }
    return table;
}

// Gradient descent (Adam) on the changes to the weights, the scores taken as linear
// in them (the king-danger values stay as they are); the changes found. `pull` holds,
// per weight, how far it stands from the start, towards which the regularisation
// pulls it.
std::vector<double> descend(const std::vector<sample>& samples, const std::vector<double>& base,
                            const effect_table& table, double scale, const std::vector<int>& pull,
                            const fit_options& options) {
    std::vector<double> change(WEIGHT_COUNT, 0), first(WEIGHT_COUNT, 0), second(WEIGHT_COUNT, 0);
    const double rate = 0.5, decay1 = 0.9, decay2 = 0.999;
    const double slope_factor = std::log(10.0) * scale / 400;
    const int threads = options.children;
    std::vector<std::vector<double>> gradients(threads, std::vector<double>(WEIGHT_COUNT));
    std::vector<double> errors(threads);
    for (int epoch = 1; epoch <= options.epochs; ++epoch) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                std::vector<double>& gradient = gradients[t];
                std::fill(gradient.begin(), gradient.end(), 0);
                double error = 0;
                const tuning::slice part = tuning::slice_of(samples.size(), t, threads);
                for (std::size_t j = part.begin; j < part.end; ++j) {
                    double score = base[j];
                    for (std::size_t k = table.start[j]; k < table.start[j + 1]; ++k)
                        score += table.effect[k] * change[table.weight[k]];
                    const double expected = sigmoid(score, scale);
                    const double miss = samples[j].result - expected;
                    error += miss * miss;
                    const double slope = -2 * miss * expected * (1 - expected) * slope_factor;
                    for (std::size_t k = table.start[j]; k < table.start[j + 1]; ++k)
                        gradient[table.weight[k]] += slope * table.effect[k];
                }
                errors[t] = error;
            });
        }
        for (auto& worker : workers) worker.join();
        double error = 0;
        for (int t = 0; t < threads; ++t) error += errors[t];
        if (epoch == 1 || epoch % 500 == 0)
            std::fprintf(stderr, "  descent %d: error %.6f (linearised)\n", epoch,
                         error / static_cast<double>(samples.size()));
        for (int i = 0; i < WEIGHT_COUNT; ++i) {
            if (king_danger_value(i)) continue;
            double g = 0;
            for (int t = 0; t < threads; ++t) g += gradients[t][i];
            g = g / static_cast<double>(samples.size()) + options.regularisation * (pull[i] + change[i]);
            first[i] = decay1 * first[i] + (1 - decay1) * g;
            second[i] = decay2 * second[i] + (1 - decay2) * g * g;
            const double corrected1 = first[i] / (1 - std::pow(decay1, epoch));
            const double corrected2 = second[i] / (1 - std::pow(decay2, epoch));
            change[i] -= rate * corrected1 / (std::sqrt(corrected2) + 1e-12);
        }
    }
    return change;
}

// The king-danger values moved by steps, up and down, each kept when the
// evaluation itself scores the games better with it; the error reached.
double fit_king_danger(const std::vector<sample>& samples, double scale, double error, int children) {
    struct value {
        int* field;
        std::vector<int> steps;
    };
    std::vector<value> values;
    for (int kind = strong::KNIGHT_KIND; kind <= strong::QUEEN_KIND; ++kind)
        values.push_back({&strong::weights.king_attack[kind], {8, 4, 2, 1}});
    values.push_back({&strong::weights.king_danger_limit, {160, 80, 40, 20, 10}});
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (const value& v : values) {
            for (const int step : v.steps) {
                for (bool better = true; better;) {
                    better = false;
                    for (const int direction : {1, -1}) {
                        *v.field += direction * step;
                        const double tried =
                            *v.field < 0 ? error : mean_error(samples, evaluate_all(samples, children), scale);
                        if (tried < error) {
                            error = tried;
                            better = true;
                            break;
                        }
                        *v.field -= direction * step;
                    }
                }
            }
        }
        std::fprintf(stderr, "  king danger, sweep %d: attack {%d, %d, %d, %d}, cap %d, error %.6f\n", sweep + 1,
                     strong::weights.king_attack[strong::KNIGHT_KIND], strong::weights.king_attack[strong::BISHOP_KIND],
                     strong::weights.king_attack[strong::ROOK_KIND], strong::weights.king_attack[strong::QUEEN_KIND],
                     strong::weights.king_danger_limit, error);
    }
    return error;
}

bool read_options(int argc, char** argv, fit_options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const auto number = [&](double low, double& value) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            value = std::strtod(argv[++i], &end);
            return *end == '\0' && value >= low;
        };
        double value = 0;
        if (word == "--neutral-start")
            options.neutral_start = true;
        else if (word == "--threads" && number(1, value) && value <= 64)
            options.children = static_cast<int>(value);
        else if (word == "--rounds" && number(0, value) && value <= 100)
            options.rounds = static_cast<int>(value);
        else if (word == "--epochs" && number(1, value) && value <= 1e6)
            options.epochs = static_cast<int>(value);
        else if (word == "--regularisation" && number(0, value))
            options.regularisation = value;
        else if (word == "--keep-one-in" && number(1, value) && value <= 1000)
            options.keep_one_in = static_cast<int>(value);
        else if (word.rfind("--", 0) == 0)
            return false;
        else
            options.files.push_back(word);
    }
    return !options.files.empty();
}

}  // namespace

int main(int argc, char** argv) {
    fit_options options;
    if (!read_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: rookery-tune [--neutral-start] [--threads N] [--rounds N] [--epochs N] "
                     "[--regularisation R] [--keep-one-in N] GAMES.pgn...\n");
        return 2;
    }
    init_hash();
    std::vector<sample> samples;
    int games = 0;
    read_all(options, samples, games);
    std::fprintf(stderr, "%zu positions from %d games\n", samples.size(), games);
    if (samples.empty()) return 1;

    const std::vector<double> built_in = evaluate_all(samples, options.children);
    const double built_in_scale = best_scale(samples, built_in);
    std::fprintf(stderr, "the weights built in: scale %.2f, error %.6f\n", built_in_scale,
                 mean_error(samples, built_in, built_in_scale));
    if (options.neutral_start) set_neutral_start();

    int* w = weight_array();
    const std::vector<int> start(w, w + WEIGHT_COUNT);
    std::vector<double> base = evaluate_all(samples, options.children);
    const double scale = best_scale(samples, base);
    const double start_error = mean_error(samples, base, scale);
    std::fprintf(stderr, "the start: scale %.2f (kept for the fit), error %.6f\n", scale, start_error);

    double error = start_error;
    for (int round = 1; round <= options.rounds; ++round) {
        const effect_table table = measure_effects(samples, base, options.children);
        std::fprintf(stderr, "round %d: %zu effects measured\n", round, table.weight.size());
        std::vector<int> pull(WEIGHT_COUNT);
        for (int i = 0; i < WEIGHT_COUNT; ++i) pull[i] = w[i] - start[i];
        const std::vector<double> change = descend(samples, base, table, scale, pull, options);
        for (int i = 0; i < WEIGHT_COUNT; ++i) w[i] += static_cast<int>(std::lround(change[i]));
        base = evaluate_all(samples, options.children);
        error = mean_error(samples, base, scale);
        std::fprintf(stderr, "round %d: error %.6f with the evaluation itself\n", round, error);
        error = fit_king_danger(samples, scale, error, options.children);
        base = evaluate_all(samples, options.children);
    }
    std::fprintf(stderr, "fitted: error %.6f (the weights built in: %.6f at the same scale)\n", error,
                 mean_error(samples, built_in, scale));

    char figures[2][160];
    std::snprintf(figures[0], sizeof figures[0],
                  "%zu quiet positions from %d games, the logistic curve's scale %.2f fitted to", samples.size(), games,
                  scale);
    std::snprintf(figures[1], sizeof figures[1], "the start; mean squared error %.6f at the start, %.6f fitted.",
                  start_error, error);
    std::vector<std::string> header = {"The Strong style's evaluation values, in centipawns, {middlegame, endgame}."};
    if (options.neutral_start) {
        header.insert(header.end(),
                      {"Made by rookery-tune --neutral-start (tests/scripts/refit.sh; the README tells how): from a",
                       "neutral start, material pawn 100, knight 300, bishop 300, rook 500 and queen 900 in both",
                       "phases and every other value 0 (the king-danger cap open at 1000), fitted to the results",
                       "of the Strong style's games against itself at several node limits and clocks, from the",
                       "openings of openings-8ply.epd with both colours:"});
    } else {
        header.push_back("Fitted by rookery-tune to the results of the Strong style's games against itself:");
    }
    header.insert(header.end(), {figures[0], figures[1]});
    // The games' files by name (refit.sh names each kind by its limits).
    std::string line = "The games:";
    for (const std::string& file : options.files) {
        std::string name = file.substr(file.find_last_of('/') + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pgn") == 0) name.resize(name.size() - 4);
        if (line.size() + name.size() + 2 > 90) {
            header.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + name + (&file == &options.files.back() ? "." : ",");
    }
    header.push_back(line);
    tuning::print_weights(header);
    return 0;
}
