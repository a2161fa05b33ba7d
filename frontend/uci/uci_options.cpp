// The UCI options: the table the handshake lists, and "setoption".
#include <algorithm>
#include <cctype>

#include "frontend/common/chess960_mode.h"
#include "frontend/common/engine_settings.h"
#include "styles/evaluation_settings.h"
#include "frontend/common/input.h"
#include "styles/strength_options.h"
#include "styles/tablebase_options.h"
#include "frontend/common/time_plan.h"
#include "frontend/uci/uci.h"
#include "search/search.h"
#include "search/style.h"

bool ponder_option = false;
bool show_wdl_option = false;
int multi_pv_option = 1;

namespace {

// The kinds of option; the one combo is the playing style, its choices the styles;
// the one string the endgame tables' folders.
enum class option_kind { spin, check, button, style_combo, path };

struct uci_option {
    const char* name;
    option_kind kind;
    std::int64_t default_value;  // spin: the number; check: 0 or 1
    std::int64_t min, max;       // spin: the range
    // Sets the option to the value read: for check 0 or 1, for the style the index of
    // its choice among the styles registered, for a button nothing.
    void (*set)(std::int64_t value);
    // A path: set from the value's text as it came.
    void (*set_text)(const std::string& text) = nullptr;
};

// A spin's maximum that stands for the most threads any style can search with.
constexpr std::int64_t MOST_THREADS = -1;

void set_hash(std::int64_t megabytes) {
    if (!resize_table(static_cast<int>(megabytes))) {
        write_line("info string option Hash: no memory for " + std::to_string(megabytes) + " MB, the table keeps its " +
                   std::to_string(table_size_megabytes()) + " MB");
    }
}

// The threads set that the system did not give, and those the engine keeps.
void tell_threads_refused(const std::string& option) {
    write_line("info string option " + option + ": no memory for " + std::to_string(search_threads_set()) +
               " threads, the engine keeps " + std::to_string(search_threads_in_use()));
}

void set_style(std::int64_t choice) {
    std::string why;
    if (!style_allowed(style_at(static_cast<int>(choice)), why)) {
        write_line("info string option Style: " + why + "; UCI_Chess960 is on, the style is unchanged");
        return;
    }
    choose_style(style_at(static_cast<int>(choice)));
    if (search_threads_refused()) tell_threads_refused("Style");
}

void set_threads(std::int64_t count) {
    if (set_search_threads(static_cast<int>(count)) >= count) return;
    if (search_threads_refused()) tell_threads_refused("Threads");
    else
        write_line("info string the Classic style searches with one thread; the Strong style will use " +
                   std::to_string(count));
}

void set_chess960(std::int64_t on) {
    if (!set_chess960_mode(on != 0)) write_line("info string option UCI_Chess960: " + chess960_refusal() + "; it stays false");
}

void set_syzygy_path(const std::string& path) {
    for (const std::string& line : set_tablebase_path(path)) write_line("info string " + line);
}

void set_limit_strength_option(std::int64_t on) {
    if (const auto said = set_limit_strength(on != 0)) write_line("info string " + *said);
}

const uci_option OPTIONS[] = {
    {"Hash", option_kind::spin, DEFAULT_HASH_MEGABYTES, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES, set_hash},
    {"Clear Hash", option_kind::button, 0, 0, 0, [](std::int64_t) { start_afresh(); }},
    {"Threads", option_kind::spin, 1, 1, MOST_THREADS, set_threads},
    {"MultiPV", option_kind::spin, 1, 1, MAX_MULTI_PV,
     [](std::int64_t lines) { multi_pv_option = static_cast<int>(lines); }},
    {"Ponder", option_kind::check, 0, 0, 1, [](std::int64_t on) { ponder_option = on != 0; }},
    {"Move Overhead", option_kind::spin, DEFAULT_MOVE_OVERHEAD_MS, MIN_MOVE_OVERHEAD_MS, MAX_MOVE_OVERHEAD_MS,
     [](std::int64_t milliseconds) { move_overhead_ms = milliseconds; }},
    {"UCI_ShowWDL", option_kind::check, 0, 0, 1, [](std::int64_t on) { show_wdl_option = on != 0; }},
    {"UCI_Chess960", option_kind::check, 0, 0, 1, set_chess960},
    {"Style", option_kind::style_combo, 0, 0, 0, set_style},
    {"SyzygyPath", option_kind::path, 0, 0, 0, nullptr, set_syzygy_path},
    {"SyzygyProbeDepth", option_kind::spin, DEFAULT_TABLEBASE_PROBE_DEPTH, MIN_TABLEBASE_PROBE_DEPTH,
     MAX_TABLEBASE_PROBE_DEPTH, [](std::int64_t depth) { set_tablebase_probe_depth(static_cast<int>(depth)); }},
    {"Syzygy50MoveRule", option_kind::check, 1, 0, 1, [](std::int64_t on) { set_tablebase_fifty_move_rule(on != 0); }},
    {"UCI_LimitStrength", option_kind::check, 0, 0, 1, set_limit_strength_option},
    {"UCI_Elo", option_kind::spin, DEFAULT_LEVEL_ELO, MIN_LEVEL_ELO, MAX_LEVEL_ELO,
     [](std::int64_t elo) { set_level_elo(static_cast<int>(elo)); }},
};

std::int64_t option_max(const uci_option& option) {
    return option.max == MOST_THREADS ? most_search_threads() : option.max;
}

// Hash's default is the size of the table the engine started with: less than the
// usual default where that could not be had.
std::int64_t option_default(const uci_option& option) {
    if (option.set == set_hash) return std::max<std::int64_t>(table_size_megabytes(), MIN_HASH_MEGABYTES);
    return option.default_value;
}

std::string lower_case(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The value text as the option reads it, or nothing (with the reason in `why`).
std::optional<std::int64_t> read_value(const uci_option& option, const std::string& text, std::string& why) {
    switch (option.kind) {
        case option_kind::button:
        case option_kind::path:
            return 0;
        case option_kind::spin:
            if (const auto number = parse_number(text)) return std::clamp(*number, option.min, option_max(option));
            why = "not a number";
            return std::nullopt;
        case option_kind::check:
            if (lower_case(text) == "true") return 1;
            if (lower_case(text) == "false") return 0;
            why = "neither true nor false";
            return std::nullopt;
        case option_kind::style_combo: {
            for (int i = 0; i < style_count(); ++i)
                if (lower_case(text) == lower_case(style_at(i).name())) return i;
            why = "not one of its choices";
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

void start_afresh() {
    forget_earlier_searches();
    forget_reported_lines();
}

void list_options() {
    for (const uci_option& option : OPTIONS) {
        std::string line = std::string("option name ") + option.name + " type ";
        switch (option.kind) {
            case option_kind::spin:
                line += "spin default " + std::to_string(option_default(option)) + " min " +
                        std::to_string(option.min) + " max " + std::to_string(option_max(option));
                break;
            case option_kind::check:
                line += std::string("check default ") + (option.default_value != 0 ? "true" : "false");
                break;
            case option_kind::button:
                line += "button";
                break;
            case option_kind::path:
                line += "string default <empty>";
                break;
            case option_kind::style_combo:
                // The default shown is the style in force: the command line's when the
                // interface first asks.
                line += std::string("combo default ") + current_style().name();
                for (int i = 0; i < style_count(); ++i) line += std::string(" var ") + style_at(i).name();
                break;
        }
        write_line(line);
    }
    // The Strong style's evaluation and its network's file.
    write_line(std::string("option name EvalFile type string default ") + DEFAULT_EVAL_FILE);
    write_line(std::string("option name Evaluation type combo default ") + evaluation_shown() +
               " var Fitted var Network");
}

namespace {

// The string and the combo of the Strong style's evaluation; false for another name.
bool set_evaluation_option(const std::string& name, const std::string& value) {
    if (lower_case(name) == "evalfile") {
        std::string message;
        load_eval_file(value, message);
        write_line("info string " + message);
        return true;
    }
    if (lower_case(name) == "evaluation") {
        if (!choose_evaluation(value))
            write_line("info string option Evaluation: \"" + shown(value, 40) +
                       "\" is not one of its choices, the option is unchanged");
        return true;
    }
    return false;
}

}  // namespace

void set_option(const std::vector<std::string>& words) {
    // "setoption name N [value V]": the name and the value may hold blanks.
    std::string name;
    std::string value;
    bool has_value = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i == 1 && words[i] == "name") continue;
        if (!has_value && words[i] == "value") {
            has_value = true;
            continue;
        }
        std::string& part = has_value ? value : name;
        part += (part.empty() ? "" : " ") + words[i];
    }
    if (set_evaluation_option(name, value)) return;
    for (const uci_option& option : OPTIONS) {
        if (lower_case(name) != lower_case(option.name)) continue;
        std::string why;
        const auto read = read_value(option, value, why);
        if (!read) {
            write_line(std::string("info string option ") + option.name + ": \"" + shown(value, 40) + "\" is " + why +
                       ", the option is unchanged");
            return;
        }
        if (option.kind == option_kind::path) option.set_text(value);
        else option.set(*read);
        return;
    }
    write_line("info string no such option: " + shown(name, 40));
}
