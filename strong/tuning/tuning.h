// rookery-tune's parts: the positions of the games, the work shared among child
// processes, and the weights written out as weights.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "position/data.h"
#include "strong/search_thread.h"

namespace tuning {

// The search thread whose capture search finds the quiet positions, and whose pawn
// structures the evaluations of the game's position keep (forgotten after every
// change of the weights).
strong::search_thread& tuning_thread();

struct sample {
    position_snapshot position;
    float result;  // White's: 1, 0.5 or 0
};

// The quiet positions of the games in the files (fastchess -pgnout notation=uci):
// after the first plies of each game, each position not in check taken to the end
// of its capture-search line, one in `keep_one_in` of them kept. `games` counts the
// games read.
void read_games(const std::vector<std::string>& file_names, int keep_one_in, std::vector<sample>& samples, int& games);

// Runs work(child, output) in `children` child processes at once (the evaluation
// keeps its board in globals, so the fit's evaluations share out among processes,
// each a copy of this one), and returns each child's output, rewound for reading, in
// the order of the children. Exits when a child fails.
std::vector<std::FILE*> in_children(int children, const std::function<void(int child, std::FILE* output)>& work);

// The part [begin, end) of `count` things that child `child` of `children` takes.
struct slice {
    std::size_t begin, end;
};
slice slice_of(std::size_t count, int child, int children);

// Writes `count` values to a child's output (the child gives up when it cannot), and
// reads them back (false on a short read).
template <typename T>
void write_values(std::FILE* output, const T* values, std::size_t count) {
    if (count > 0 && std::fwrite(values, sizeof(T), count, output) != count) {
        std::perror("rookery-tune: writing a child's output");
        std::_Exit(1);
    }
}
template <typename T>
bool read_values(std::FILE* input, T* values, std::size_t count) {
    return count == 0 || std::fread(values, sizeof(T), count, input) == count;
}

// strong::weights as the file weights.cpp, its opening comment `header` (lines
// without the comment marks).
void print_weights(const std::vector<std::string>& header);

}  // namespace tuning
