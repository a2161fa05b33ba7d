// Reading a "go" line.
#include "frontend/common/input.h"
#include "frontend/uci/uci.h"
#include "moves/moves.h"

go_request parse_go(const std::vector<std::string>& words) {
    go_request request;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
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

