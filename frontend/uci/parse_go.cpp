// Reading a "go" line.
#include <algorithm>
#include <iterator>

#include "frontend/common/input.h"
#include "frontend/uci/uci.h"
#include "moves/moves.h"

namespace {

// The words that begin a part of a "go" line: the moves after "searchmoves" run up to
// the next of them.
const char* const GO_WORDS[] = {"searchmoves", "ponder", "wtime", "btime", "winc",  "binc",   "movestogo",
                                "depth",       "nodes",  "mate",  "movetime", "infinite", "perft"};

bool is_go_word(const std::string& word) {
    return std::find(std::begin(GO_WORDS), std::end(GO_WORDS), word) != std::end(GO_WORDS);
}

}  // namespace

go_request parse_go(const std::vector<std::string>& words) {
    go_request request;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "searchmoves") {
            // Every word up to the next part, whatever it is: the search judges them.
            for (; i + 1 < words.size() && !is_go_word(words[i + 1]); ++i) request.search_moves.push_back(words[i + 1]);
            continue;
        }
        if (word == "infinite" || word == "ponder") {
            (word == "infinite" ? request.infinite : request.ponder) = true;
            continue;
        }
        std::optional<std::int64_t>* field = nullptr;
        if (word == "wtime") field = &request.time[WHITE];
        else if (word == "btime") field = &request.time[BLACK];
        else if (word == "winc") field = &request.increment[WHITE];
        else if (word == "binc") field = &request.increment[BLACK];
        else if (word == "movestogo") field = &request.moves_to_go;
        else if (word == "movetime") field = &request.move_time;
        else if (word == "depth") field = &request.depth;
        else if (word == "nodes") field = &request.nodes;
        else if (word == "perft") field = &request.perft;
        else if (word == "mate") field = &request.mate;
        if (field == nullptr) continue;  // unknown words are passed over
        // A value that is no number is not taken: the word after the name is read again
        // as a word of its own. Asked for without a depth, perft has depth 0.
        const auto value = i + 1 < words.size() ? parse_number(words[i + 1]) : std::nullopt;
        if (value) {
            *field = value;
            ++i;
        } else if (field == &request.perft) {
            *field = 0;
        }
    }
    return request;
}

