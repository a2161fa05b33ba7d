// Reading "go" and turning its clock into limits for the search.
#include <algorithm>

#include "frontend/uci.h"
#include "moves/moves.h"
#include "search/search.h"

namespace {

// Far beyond any clock or count, far from overflowing when added to.
constexpr std::int64_t NUMBER_CAP = std::int64_t{1} << 50;

// An optional sign and digits, nothing else; saturates at NUMBER_CAP.
std::optional<std::int64_t> number(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = std::min(NUMBER_CAP, value * 10 + (text[i] - '0'));
    }
    return negative ? -value : value;
}

// When the interface gives no "movestogo": the moves the rest of the game is budgeted
// for.
constexpr std::int64_t SUDDEN_DEATH_MOVES = 50;

}  // namespace

go_request parse_go(const std::vector<std::string>& words) {
    go_request request;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            request.infinite = true;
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
        const auto value = i + 1 < words.size() ? number(words[i + 1]) : std::nullopt;
        if (value) {
            *field = value;
            ++i;
        } else if (field == &request.perft) {
            *field = 0;
        }
    }
    return request;
}

search_plan plan_search(const go_request& request, int colour_to_move) {
    search_plan plan{MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT};
    if (request.depth) plan.depth = static_cast<int>(std::clamp<std::int64_t>(*request.depth, 0, MAX_PLY));
    if (request.nodes) plan.nodes = static_cast<std::uint64_t>(std::max<std::int64_t>(*request.nodes, 0));
    if (request.infinite) return plan;

    if (request.move_time) {
        // A whisker under the time given, so that the answer arrives within it.
        const std::int64_t move_time = std::max<std::int64_t>(*request.move_time, 0);
        plan.stop_limit = move_time - std::min<std::int64_t>(move_time / 10, MOVE_TIME_MARGIN_MS);
    }

    if (const auto clock = request.time[colour_to_move]) {
        const std::int64_t left = std::max<std::int64_t>(*clock, 0);
        const std::int64_t increment = std::max<std::int64_t>(request.increment[colour_to_move].value_or(0), 0);
        const std::int64_t moves =
            request.moves_to_go && *request.moves_to_go > 0 ? *request.moves_to_go : SUDDEN_DEATH_MOVES;
        // The way this move and the next few take to the interface is kept aside;
        // of the rest, an even share for the moves planned, and half the increment
        // (the other half builds a reserve).
        const std::int64_t reserve = MOVE_OVERHEAD_MS * (std::min<std::int64_t>(moves, 10) + 1);
        const std::int64_t usable = std::max<std::int64_t>(left - reserve, 0);
        const std::int64_t share = usable / moves + increment / 2;
        // Never more than half of the rest, whatever the increment promises (it
        // arrives only after the move), nor the last move before the clock is
        // refilled.
        const std::int64_t ceiling = usable / 2;
        // Each depth takes some five times the one before: none is begun past two
        // fifths of the share, so that on average a move takes about the share. One
        // under way may run on to three shares.
        const std::int64_t stop = std::min(share * 3, ceiling);
        plan.stop_limit = std::min(plan.stop_limit, stop);
        plan.start_limit = std::min(share * 2 / 5, stop);
    }
    return plan;
}
