// The UCI command loop, entered when the first command is "uci".
#include <cstdio>

#include "display/util.h"
#include "frontend/frontend.h"
#include "frontend/common/engine_settings.h"
#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/uci/uci.h"
#include "search/search.h"

namespace {

// Called by uci_main itself for the first "uci", which x_main has already consumed, and by handle
// for a later one.
void identify() {
    write_line("id name " + engine_name());
    write_line(std::string("id author ") + ENGINE_AUTHOR);
    list_options();
    write_line("uciok");
}

void position(const std::vector<std::string>& words) {
    std::string why;
    // A refused command leaves the previous position on the board, so only this flag records the
    // failure, until a later "position" succeeds.
    uci_position_refused = !set_uci_position(words, why);
    if (uci_position_refused) write_line("info string position refused: " + why);
}

// The board as "show" draws it, and the position as FEN text.
void display() {
    std::fflush(stdout);
    showBoard();
    write_line("Fen: " + position_fen());
}

// Handles one line; false on "quit".
bool handle(const input_line& line) {
    // The reader empties the text of an overlong line, so without this test it would pass for a
    // blank line and be dropped silently.
    if (line.too_long) {
        write_line("info string line too long, ignored");
        return true;
    }
    const std::vector<std::string> words = words_of(line.text);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "uci") identify();
    else if (command == "isready") {
        start_making_table_resident();
        write_line("readyok");
    }
    else if (command == "ucinewgame") start_afresh();
    else if (command == "setoption") set_option(words);
    else if (command == "position") position(words);
    else if (command == "go") uci_go(parse_go(words));
    else if (command == "quit") return false;
    else if (command == "stop" || command == "ponderhit" || command == "debug" || command == "register") return true;
    else if (command == "d") display();
    else write_line("info string unknown command: " + shown(command, 40));
    return true;
}

}  // namespace

void uci_main() {
    mode = MODE_UCI;
    uci_position_refused = false;
    refresh_root_moves();
    start_input_reader();
    identify();
    input_line line;
    // Blocks until a line arrives; at the end of the input, lines still queued are handled before
    // this turns false.
    while (take_input_line(line))
        if (!handle(line)) break;
    // Does not hang: the reader returns after queueing "quit" or at the end of the input, the same
    // two events that end the loop.
    join_input_reader();
}
