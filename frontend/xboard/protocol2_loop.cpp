// The protocol-2 command loop: lines from the input thread, each handled in turn;
// between them the engine moves when it is its turn, and analysis runs while it is
// on.
#include "frontend/common/chess960_mode.h"
#include "frontend/common/engine_settings.h"
#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

namespace {

// Set when analysis has a position to search: on "analyze", when the position
// changes, and while a search that input interrupted has not finished.
bool analysis_pending = false;

// What tells one position from another, for analysis to start again on a change.
struct position_identity {
    std::uint32_t hash;
    std::uint8_t rights;
    int hply;
    bool refused;
    bool operator==(const position_identity&) const = default;
};

position_identity current_position() { return {hash, board_status, hply, position_refused}; }

// The opponent's move, or in force mode and analysis either side's. The engine
// announces the result of a move that ends the game only while it plays a side: in
// force mode and in analysis the GUI judges the game it is shown (and is asked for
// the result when it sends go or playother).
void move_command(const std::string& text) {
    const bool announce = !analysing && engine_side != NO_SIDE;
    if (!play_opponent_move(find_coordinate_move(text), announce)) write_line("Illegal move: " + shown(text, 40));
}

// "variant NAME", sent after "new": standard chess or Chess960 ("fischerandom"),
// which a style that does not play it refuses.
void variant_command(const std::vector<std::string>& words) {
    const std::string name = words.size() > 1 ? words[1] : "";
    if (name == "normal") {
        set_chess960_mode(false);
    } else if (name == "fischerandom") {
        if (set_chess960_mode(true)) return;
        write_line("telluser " + chess960_refusal());
        write_line("Error (" + chess960_refusal() + "): variant fischerandom");
    } else {
        write_line("Error (unsupported variant): " + shown(name, 40));
    }
}

// A new game is one of standard chess until a "variant" says otherwise.
void new_command() {
    set_chess960_mode(false);
    new_game();
    engine_side = analysing ? NO_SIDE : BLACK;
    reset_clock_for_new_game();
}

void leave_analysis() {
    analysing = false;
    engine_side = NO_SIDE;
}

// The GUI waits for the pong before the game: the moment to make the table resident.
void ping_command(const std::vector<std::string>& words) {
    start_making_table_resident();
    pong(words);
}

// The text from its first word on.
std::string from_first_word(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r\v\f");
    return start == std::string::npos ? "" : text.substr(start);
}

void bad_values(const std::string& text) { write_line("Error (bad values): " + shown(from_first_word(text), 60)); }

// Handles one line; false on "quit".
bool handle(const input_line& line) {
    if (line.too_long) {
        write_line("Error (line too long): ignored");
        return true;
    }
    const std::string& text = line.text;
    const std::string word = first_word(text);
    if (word == "quit") return false;
    if (edit_block_open()) {
        edit_line(text.c_str());
        if (!edit_block_open()) restart_move_count();
        return true;
    }
    if (word.empty() || is_accepted_without_effect(word)) return true;
    const std::vector<std::string> words = words_of(text);
    if (word == "hard" || word == "easy") pondering_on = word == "hard";
    else if (word == "protover") announce_features();
    else if (word == "ping") ping_command(words);
    else if (word == "new") new_command();
    else if (word == "variant") variant_command(words);
    else if (word == "usermove") {
        if (words.size() > 1) move_command(words[1]);
        else write_line("Error (no move): usermove");
    } else if (looks_like_move(word)) move_command(word);
    else if (word == "level") {
        if (!level_command(words)) bad_values(text);
    } else if (word == "st") {
        if (!st_command(words)) bad_values(text);
    } else if (word == "sd") {
        if (!sd_command(words)) bad_values(text);
    } else if (word == "time" || word == "otim") {
        if (!time_command(words, word == "time")) bad_values(text);
    } else if (word == "post" || word == "nopost") thinking_output = word == "post";
    else if (word == "hint") protocol2_hint();
    else if (word == "result") engine_side = NO_SIDE;
    else if (word == "memory") memory_command(words);
    else if (word == "cores") cores_command(words);
    else if (word == "option") option_command(from_first_word(text));
    else if (word == "egtpath") egtpath_command(text);
    else if (word == "analyze") {
        analysing = true;
        analysis_pending = true;
        engine_side = NO_SIDE;
    } else if (word == "exit") {
        if (analysing) leave_analysis();
    } else if (word == ".") {
        if (analysing) analysis_status();
    } else if (word == "playother" || word == "go") {
        if (analysing) leave_analysis();
        if (word == "go") go_command();
        else if (!position_refused) engine_side = 1 - side;
        // A game already over (a position set up mated or stalemated) is answered with
        // its result, as the move that ended it would have been.
        if (!position_refused) print_result();
    } else {
        const std::string command = from_first_word(text);
        if (!handle_common_command(word.c_str(), command.c_str()))
            write_line("Error (unknown command): " + shown(word, 40));
        else if (word == "setboard") restart_move_count();
    }
    return true;
}

}  // namespace

// A random mode, the opponent's name and rating, the server, draw offers (declined
// by silence), the handshake's replies and "?" away from a search.
bool is_accepted_without_effect(const std::string& word) {
    static const char* const words[] = {"xboard", "accepted", "rejected", "random", "computer",
                                        "name",   "rating",   "ics",      "draw",   "?"};
    for (const char* accepted : words)
        if (word == accepted) return true;
    return false;
}

void pong(const std::vector<std::string>& words) {
    write_line("pong" + (words.size() > 1 ? " " + shown(words[1], 40) : std::string()));
}

bool is_protocol2_request(const char* line) {
    const std::vector<std::string> words = words_of(line);
    if (words.size() < 2 || words[0] != "protover") return false;
    const auto version = parse_number(words[1]);
    return version && *version >= 2;
}

void protocol2_main() {
    mode = MODE_XBOARD_PROTOCOL2;
    announce_features();
    refresh_root_moves();
    start_input_reader();
    input_line line;
    // When input ended the engine's search: the lines it kept, which waited for the
    // move, and last the line that ended it, still to be handled before the engine's
    // turn comes again.
    int lines_first = 0;
    for (;;) {
        // While an "edit" block is open its lines set up the position: neither
        // analysis nor the engine's search may take them (analysis would answer the
        // block's closing "." as a status request). Analysis that input interrupted,
        // or that has nothing left to do, goes on with the next line.
        if (!edit_block_open()) {
            if (analysing && analysis_pending) analysis_pending = analyse_position();
            else if (!analysing && side == engine_side && lines_first == 0) {
                if (!protocol2_engine_turn()) continue;
                lines_first = lines_kept_by_search();
            } else if (lines_first == 0 && ponder_due()) {
                if (!protocol2_ponder()) continue;
                lines_first = lines_kept_by_search();
            }
        }
        if (!take_input_line(line)) break;
        if (lines_first > 0) --lines_first;
        const position_identity before = current_position();
        if (!handle(line)) break;
        if (analysing && !(current_position() == before)) analysis_pending = true;
    }
    join_input_reader();
}
