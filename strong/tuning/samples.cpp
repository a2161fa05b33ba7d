// The quiet positions of a set of games, with the games' results.
#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "frontend/common/root_moves.h"
#include "strong/strong.h"
#include "strong/tuning/tuning.h"

namespace tuning {

strong::search_thread& tuning_thread() {
    static const auto thread = std::make_unique<strong::search_thread>(0);
    return *thread;
}

namespace {

// Skipped at the start of every game: the opening's first moves say little of how
// the game ends.
constexpr int OPENING_PLIES = 8;

// The position at the end of the capture search's line: the quiet position whose
// static score the search stands on. `made` counts the moves made to reach it.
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

// One game: its first position (a FEN or the start), its result and its moves.
struct game_text {
    std::string fen, result, moves;
};

// The game's quiet positions into `samples`; false when its result or first
// position cannot be read.
bool take_positions(const game_text& game, int keep_one_in, std::mt19937& random, std::vector<sample>& samples) {
    float value = -1;
    if (game.result == "1-0")
        value = 1;
    else if (game.result == "0-1")
        value = 0;
    else if (game.result == "1/2-1/2")
        value = 0.5f;
    if (value < 0 || !read_playable_position(game.fen.empty() ? START_FEN : game.fen.c_str())) return false;
    forget_check_state();
    std::istringstream words(game.moves);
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
        if (plies < OPENING_PLIES || in_check(side)) continue;
        if (keep_one_in > 1 && random() % static_cast<unsigned>(keep_one_in) != 0) continue;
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
    return true;
}

void read_file(const std::string& file_name, int keep_one_in, std::vector<sample>& samples, int& games) {
    std::ifstream in(file_name);
    if (!in) {
        std::fprintf(stderr, "rookery-tune: cannot read %s\n", file_name.c_str());
        return;
    }
    std::mt19937 random(12345);
    game_text game;
    const auto finish_game = [&]() {
        if (take_positions(game, keep_one_in, random, samples)) ++games;
        game = {};
    };
    bool in_moves = false;
    for (std::string line; std::getline(in, line);) {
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
        if (line.rfind("[FEN ", 0) == 0)
            game.fen = tag("FEN");
        else if (line.rfind("[Result ", 0) == 0)
            game.result = tag("Result");
        else if (!line.empty() && line[0] != '[') {
            game.moves += " " + line;
            in_moves = true;
        }
    }
    finish_game();
}

}  // namespace

void read_games(const std::vector<std::string>& file_names, int keep_one_in, std::vector<sample>& samples, int& games) {
    for (const std::string& file_name : file_names) read_file(file_name, keep_one_in, samples, games);
}

}  // namespace tuning
