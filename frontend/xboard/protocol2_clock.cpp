// The protocol-2 clock: "level", "st", "sd", "time" and "otim" read into what a
// search may take, as the time plan UCI uses wants it (a clock, an increment, the
// moves to the next control, or a time per move), in milliseconds.
#include <algorithm>
#include <optional>

#include "frontend/common/input.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/xboard.h"
#include "moves/moves.h"
#include "search/style.h"

namespace {

// Far beyond any clock, far from overflowing when multiplied by a thousand.
constexpr std::int64_t NUMBER_CAP = std::int64_t{1} << 40;
// Some 35,000 years: the clocks and the control's base are kept within it, so that a
// game's worth of increments and refills, however large the numbers a GUI sends,
// stays far from overflowing them.
constexpr std::int64_t MAX_CLOCK_MS = std::int64_t{1} << 50;

// Before any "level", "st" or "time": the version-1 loop's ten seconds a move.
constexpr std::int64_t DEFAULT_MOVE_TIME_MS = 10000;
// A fixed time a move keeps this much (at most a tenth of it) beside Move Overhead:
// the GUI's flag falls at the very time given, and the move's way to it through a
// busy machine takes a few milliseconds, with no overhead at all more than the
// search's own margin leaves.
constexpr std::int64_t FIXED_MOVE_TIME_RESERVE_MS = 30;

enum class control_kind { none, level, per_move };

// The time control, as the last "level" or "st" set it.
control_kind control = control_kind::none;
int moves_per_control = 0;  // 0: the whole game in one control
std::int64_t base_ms = 0;
std::int64_t increment_ms = 0;
std::int64_t move_time_ms = 0;  // "st"
// "sd": a depth limit beside the clock, until "new".
std::optional<int> depth_limit;

// The clocks, from "time" and "otim" (or the control's base), in milliseconds; may
// be negative, as an interface's flag can be.
std::optional<std::int64_t> engine_clock_ms;
std::optional<std::int64_t> opponent_clock_ms;

// The game ply from which the moves of the control count: its start, a set-up
// position's, or where a "level" arrived in the middle of a game.
int control_start_ply = 0;
// The moves to the next control when the running search began (0: no such count).
std::int64_t moves_to_go_at_search = 0;

// Digits with an optional fraction ("12", "0.5", "1.25"), in thousandths, from
// `text` at `i`; leaves i after them. Nothing when no digit comes first.
std::optional<std::int64_t> thousandths(const std::string& text, std::size_t& i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    std::int64_t whole = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = std::min(NUMBER_CAP, whole * 10 + (text[i] - '0'));
    std::int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        std::int64_t scale = 100;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) fraction += (text[i] - '0') * scale;
    }
    return whole * 1000 + fraction;
}

// A number of seconds, fraction allowed, as the whole word: milliseconds.
std::optional<std::int64_t> seconds_word(const std::string& text) {
    std::size_t i = 0;
    const auto value = thousandths(text, i);
    if (!value || i != text.size()) return std::nullopt;
    return value;
}

// The base of a level: "MIN" or "MIN:SEC", minutes and seconds with fractions
// allowed; what follows them is passed over, as the protocol asks. Milliseconds.
std::optional<std::int64_t> base_word(const std::string& text) {
    std::size_t i = 0;
    const auto minutes = thousandths(text, i);
    if (!minutes) return std::nullopt;
    std::int64_t total = *minutes * 60;
    if (i < text.size() && text[i] == ':') {
        ++i;
        const auto seconds = thousandths(text, i);
        if (!seconds) return std::nullopt;
        total += *seconds;
    }
    return std::min(total, MAX_CLOCK_MS);
}

// Moves the side to move has made since the control's count began.
std::int64_t moves_made() { return std::max(hply - control_start_ply, 0) / 2; }

}  // namespace

bool level_command(const std::vector<std::string>& words) {
    if (words.size() < 4) return false;
    const auto moves = parse_number(words[1]);
    const auto base = base_word(words[2]);
    const auto increment = seconds_word(words[3]);
    if (!moves || *moves < 0 || !base || !increment) return false;
    control = control_kind::level;
    moves_per_control = static_cast<int>(std::min<std::int64_t>(*moves, 100000));
    base_ms = *base;
    increment_ms = *increment;
    engine_clock_ms = opponent_clock_ms = base_ms;
    control_start_ply = hply;
    return true;
}

bool st_command(const std::vector<std::string>& words) {
    if (words.size() < 2) return false;
    const auto seconds = seconds_word(words[1]);
    if (!seconds) return false;
    control = control_kind::per_move;
    move_time_ms = *seconds;
    return true;
}

bool sd_command(const std::vector<std::string>& words) {
    if (words.size() < 2) return false;
    const auto depth = parse_number(words[1]);
    if (!depth) return false;
    // The style's deepest depth bounds it further when the search is planned.
    depth_limit = static_cast<int>(std::clamp<std::int64_t>(*depth, 1, MAX_LINE_PLIES));
    return true;
}

bool time_command(const std::vector<std::string>& words, bool engine_clock) {
    if (words.size() < 2) return false;
    const auto centiseconds = parse_number(words[1]);
    if (!centiseconds) return false;
    (engine_clock ? engine_clock_ms : opponent_clock_ms) = std::clamp(*centiseconds * 10, -MAX_CLOCK_MS, MAX_CLOCK_MS);
    return true;
}

void reset_clock_for_new_game() {
    depth_limit.reset();
    if (control == control_kind::level) engine_clock_ms = opponent_clock_ms = base_ms;
    else engine_clock_ms = opponent_clock_ms = std::nullopt;
    control_start_ply = 0;
}

void restart_move_count() { control_start_ply = hply; }

go_request clock_request(bool engine_clock) {
    go_request request;
    moves_to_go_at_search = 0;
    if (depth_limit) request.depth = *depth_limit;
    const std::optional<std::int64_t>& clock = engine_clock ? engine_clock_ms : opponent_clock_ms;
    if (control == control_kind::per_move || (control == control_kind::none && !clock)) {
        // At most the time per move, the way to the interface and a reserve included.
        const std::int64_t limit = control == control_kind::per_move ? move_time_ms : DEFAULT_MOVE_TIME_MS;
        const std::int64_t reserve = std::min(limit / 10, FIXED_MOVE_TIME_RESERVE_MS);
        request.move_time = std::max<std::int64_t>(limit - move_overhead_ms - reserve, 0);
        return request;
    }
    request.time[side] = *clock;
    request.increment[side] = increment_ms;
    if (moves_per_control > 0) {
        moves_to_go_at_search = moves_per_control - moves_made() % moves_per_control;
        request.moves_to_go = moves_to_go_at_search;
    }
    return request;
}

void charge_engine_move(std::int64_t elapsed_ms) {
    if (!engine_clock_ms || control == control_kind::per_move) return;
    // The move that completes a control refills the clock.
    const std::int64_t refill = moves_to_go_at_search == 1 ? base_ms : 0;
    *engine_clock_ms = std::min(*engine_clock_ms + increment_ms - elapsed_ms + refill, MAX_CLOCK_MS);
}
