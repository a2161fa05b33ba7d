// The protocol-2 handshake: the features the engine asks for, and the options it
// offers a GUI's engine dialog.
#include <algorithm>

#include "frontend/common/chess960_mode.h"
#include "frontend/common/engine_settings.h"
#include "styles/evaluation_settings.h"
#include "frontend/common/input.h"
#include "styles/strength_options.h"
#include "styles/tablebase_options.h"
#include "frontend/common/time_plan.h"
#include "frontend/xboard/protocol2.h"
#include "search/search.h"
#include "search/style.h"

namespace {

// Blanks around an option's name or value do not count.
std::string trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

// The threads set that the system did not give, and those the engine keeps.
void tell_threads_refused() {
    write_line("telluser rookery: no memory for " + std::to_string(search_threads_set()) +
               " threads; the engine keeps " + std::to_string(search_threads_in_use()));
}

// "feature myname=...": the name the GUI shows for the engine, and labels its games
// with, which follows the style.
void announce_name() { write_line("feature myname=\"" + engine_name() + "\""); }

// A change of style announces the new name, which xboard takes at any time: its
// window's title and the games it saves from then on name the style in play.
void set_style(const std::string& value, const std::string& command) {
    const engine_style& before = current_style();
    std::string why;
    if (const engine_style* chosen = find_style(value.c_str()); chosen != nullptr && !style_allowed(*chosen, why)) {
        write_line("telluser " + why);
        write_line("Error (" + why + "): " + shown(command, 60));
        return;
    }
    if (!choose_style_named(value)) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    if (&current_style() != &before) announce_name();
    if (search_threads_refused()) tell_threads_refused();
}

// The time kept aside for each move on its way to the interface, in milliseconds.
void set_move_overhead(const std::string& value, const std::string& command) {
    const auto milliseconds = parse_number(value);
    if (!milliseconds) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    move_overhead_ms = std::clamp(*milliseconds, MIN_MOVE_OVERHEAD_MS, MAX_MOVE_OVERHEAD_MS);
}

// A check option's value: 1 or 0 (xboard's), or true or false.
std::optional<bool> check_value(const std::string& value) {
    if (value == "1" || value == "true") return true;
    if (value == "0" || value == "false") return false;
    return std::nullopt;
}

void set_probe_depth(const std::string& value, const std::string& command) {
    const auto depth = parse_number(value);
    if (!depth) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    set_tablebase_probe_depth(
        static_cast<int>(std::clamp<std::int64_t>(*depth, MIN_TABLEBASE_PROBE_DEPTH, MAX_TABLEBASE_PROBE_DEPTH)));
}

void set_fifty_move_rule(const std::string& value, const std::string& command) {
    const auto on = check_value(value);
    if (!on) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    set_tablebase_fifty_move_rule(*on);
}

// The user is told what went wrong with a folder, and that the Classic style plays
// without tables (xboard shows "telluser" in a window); which tables are in use goes
// to the debug output as a comment.
// "egtpath" comes from the GUI's own settings at every start, whether the user set
// them or not (xboard's default folder, /EGT/Syzygy, seldom exists): from it, a
// folder that does not exist is no news for a window, and nor is playing without
// tables then.
void syzygy_path(const std::string& path, bool from_gui_settings) {
    bool told = false;
    for (const std::string& line : set_tablebase_path(path)) {
        const bool in_use = line.ends_with("pieces in use");
        const bool missing = from_gui_settings && line.starts_with("Syzygy: no folder ");
        const bool without = from_gui_settings && !told && line.starts_with("Syzygy: no tables in use");
        const bool tell = !in_use && !missing && !without;
        told = told || tell;
        write_line((tell ? "telluser rookery: " : "# ") + line);
    }
}

void set_limit_strength_option(const std::string& value, const std::string& command) {
    const auto on = check_value(value);
    if (!on) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    if (const auto said = set_limit_strength(*on)) write_line("telluser rookery: " + *said);
}

void set_level_elo_option(const std::string& value, const std::string& command) {
    const auto elo = parse_number(value);
    if (!elo) {
        write_line("Error (bad option value): " + shown(command, 60));
        return;
    }
    set_level_elo(static_cast<int>(std::clamp<std::int64_t>(*elo, MIN_LEVEL_ELO, MAX_LEVEL_ELO)));
}

}  // namespace

// Moves come as "usermove e2e4" in coordinate notation; the engine takes setboard,
// ping, analyze and playother, reads the clocks (time=1), the table's size (memory),
// the threads to search with (smp: "cores") and the options, and needs neither the
// colour commands, draw offers nor signals.
void announce_features() {
    write_line("feature myname=\"" + engine_name() + "\" variants=\"normal,fischerandom\"");
    write_line("feature setboard=1 ping=1 analyze=1 playother=1 usermove=1 san=0 colors=0 time=1 draw=0");
    write_line("feature sigint=0 sigterm=0 reuse=1 memory=1 smp=1 nps=0 pause=0");
    // The styles' choices, the one in play marked.
    std::string styles;
    for (int i = 0; i < style_count(); ++i) {
        const engine_style& each = style_at(i);
        styles += std::string(i > 0 ? " /// " : "") + (&each == &current_style() ? "*" : "") + each.name();
    }
    write_line("feature option=\"Style -combo " + styles + "\"");
    write_line("feature option=\"Move Overhead -spin " + std::to_string(move_overhead_ms) + " " +
               std::to_string(MIN_MOVE_OVERHEAD_MS) + " " + std::to_string(MAX_MOVE_OVERHEAD_MS) + "\"");
    write_line("feature option=\"Clear Hash -button\"");
    const std::string evaluation = evaluation_shown();
    write_line(std::string("feature option=\"Evaluation -combo ") + (evaluation == "Fitted" ? "*" : "") +
               "Fitted /// " + (evaluation == "Network" ? "*" : "") + "Network\"");
    // A double quote in the file's name would end the feature's value.
    std::string file = eval_file_shown();
    std::replace(file.begin(), file.end(), '"', '\'');
    write_line("feature option=\"EvalFile -file " + file + "\"");
    write_line("feature egt=\"syzygy\"");
    write_line("feature option=\"SyzygyPath -path " + tablebase_path() + "\"");
    write_line("feature option=\"SyzygyProbeDepth -spin " + std::to_string(tablebase_probe_depth()) + " " +
               std::to_string(MIN_TABLEBASE_PROBE_DEPTH) + " " + std::to_string(MAX_TABLEBASE_PROBE_DEPTH) + "\"");
    write_line(std::string("feature option=\"Syzygy50MoveRule -check ") + (tablebase_fifty_move_rule() ? "1" : "0") +
               "\"");
    write_line(std::string("feature option=\"UCI_LimitStrength -check ") + (limit_strength() ? "1" : "0") + "\"");
    write_line("feature option=\"UCI_Elo -spin " + std::to_string(level_elo()) + " " + std::to_string(MIN_LEVEL_ELO) +
               " " + std::to_string(MAX_LEVEL_ELO) + "\"");
    write_line("feature done=1");
}

void option_command(const std::string& command) {
    const std::string text = command.substr(std::min(command.size(), std::string("option").size()));
    const std::size_t equals = text.find('=');
    const std::string name = trimmed(text.substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
    if (name == "Style") set_style(value, command);
    else if (name == "Move Overhead") set_move_overhead(value, command);
    else if (name == "Clear Hash") empty_table();
    else if (name == "Evaluation") {
        if (!choose_evaluation(value)) write_line("Error (bad option value): " + shown(command, 60));
    } else if (name == "EvalFile") {
        std::string message;
        if (!load_eval_file(value, message)) write_line("telluser " + message);
    }
    else if (name == "SyzygyPath") syzygy_path(value, false);
    else if (name == "SyzygyProbeDepth") set_probe_depth(value, command);
    else if (name == "Syzygy50MoveRule") set_fifty_move_rule(value, command);
    else if (name == "UCI_LimitStrength") set_limit_strength_option(value, command);
    else if (name == "UCI_Elo") set_level_elo_option(value, command);
    else write_line("Error (unknown option): " + shown(command, 60));
}

// "memory N": a table of N megabytes (clamped to the sizes it can have), made at
// once, as UCI's Hash makes it (and resident at the next ping). A size the machine
// cannot hold leaves the table as it was, and the user is told.
void memory_command(const std::vector<std::string>& words) {
    const auto megabytes = words.size() < 2 ? std::nullopt : parse_number(words[1]);
    if (!megabytes) {
        write_line("Error (bad memory size): " + shown(words.size() < 2 ? "memory" : words[1], 40));
        return;
    }
    const int wanted = static_cast<int>(std::clamp<std::int64_t>(*megabytes, MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES));
    if (wanted == table_size_megabytes()) return;
    if (!resize_table(wanted)) {
        write_line("telluser rookery: no memory for a table of " + std::to_string(wanted) + " MB; it stays at " +
                   std::to_string(table_size_megabytes()) + " MB");
    }
}

// "cores N": the Strong style searches with N threads (the Classic style with one,
// whatever N is).
void cores_command(const std::vector<std::string>& words) {
    const auto count = words.size() < 2 ? std::nullopt : parse_number(words[1]);
    if (!count) {
        write_line("Error (bad core count): " + shown(words.size() < 2 ? "cores" : words[1], 40));
        return;
    }
    set_search_threads(static_cast<int>(std::clamp<std::int64_t>(*count, 1, most_search_threads())));
    if (search_threads_refused()) tell_threads_refused();
}

// "egtpath syzygy PATH": the Syzygy tables' folders; other kinds of table are none of
// the engine's.
void egtpath_command(const std::string& text) {
    const std::vector<std::string> words = words_of(text);
    if (words.size() < 2 || words[1] != "syzygy") return;
    const std::size_t kind = text.find("syzygy");
    syzygy_path(trimmed(text.substr(kind + std::string("syzygy").size())), true);
}
