// The xboard command loop: one line in, handled, until the input ends or "quit".
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/util.h"
#include "frontend/common/input.h"
#include "frontend/common/root_moves.h"
#include "frontend/frontend.h"
#include "frontend/xboard/protocol2.h"
#include "frontend/xboard/xboard.h"
#include "search/search.h"

int engine_side = NO_SIDE;
bool position_refused = false;

namespace {

// xboard's way of telling the user that a position cannot be played.
const char illegal_position[] = "tellusererror Illegal position\n";


// One read takes at most 255 characters; a longer line comes in pieces, each
// handled as a line of its own.
constexpr int LINE_SIZE = 256;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "st 5", "sd 4", "time 30000": the command letters at the line's very start, any
// blanks, an optional sign and digits. Leaves `setting` alone when no number
// follows; a number beyond the range of an int saturates.
void scan_setting(const char* line, const char* command, std::int32_t& setting) {
    const std::size_t length = std::strlen(command);
    if (std::strncmp(line, command, length) != 0) return;
    const char* c = line + length;
    while (is_blank(*c)) ++c;
    bool negative = false;
    if (*c == '+' || *c == '-') negative = *c++ == '-';
    if (*c < '0' || *c > '9') return;
    long long value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        if (value <= INT_MAX) value = value * 10 + (*c - '0');
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    setting = static_cast<std::int32_t>(value);
}

// Handles one line; false on "quit".
bool handle_line(const char* line) {
    if (edit_block_open()) {
        edit_line(line);
        return true;
    }
    if (line[0] == '\n') return true;
    char word[LINE_SIZE];
    if (std::sscanf(line, "%255s", word) != 1) return true;

    if (!std::strcmp(word, "new")) {
        new_game();
        engine_side = BLACK;
        return true;
    }
    if (!std::strcmp(word, "quit")) return false;
    if (handle_common_command(word, line)) return true;
    if (!std::strcmp(word, "st")) {
        scan_setting(line, "st", max_time);
        max_depth = 32;
        return true;
    }
    if (!std::strcmp(word, "sd")) {
        scan_setting(line, "sd", max_depth);
        max_time = 1 << 25;  // no time limit
        return true;
    }
    if (!std::strcmp(word, "time")) {
        // The interface gives the engine's clock in centiseconds: spend a twentieth.
        scan_setting(line, "time", max_time);
        max_time /= 2000;
        max_depth = 32;
        return true;
    }
    if (!std::strcmp(word, "otim")) return true;
    if (!std::strcmp(word, "hint")) {
        hint_command();
        return true;
    }
    if (!std::strcmp(word, "post") || !std::strcmp(word, "nopost")) return true;
    if (!user_move(line)) std::printf("Error (unknown command): %s\n", word);
    return true;
}

}  // namespace

void new_game() {
    readFEN(START_FEN);
    position_refused = false;
    refresh_root_moves();
}

// An en-passant square belongs to the side that was to move: it goes with the
// change, as it would after any move.
bool set_side_to_move(int colour) {
    if (side != colour) {
        if (in_check(1 - colour)) {
            std::fputs(illegal_position, stdout);
            return false;
        }
        if (ep_location != 0) hash ^= ep_key(ep_location);
        ep_location = 0;
        hash ^= hash_side;
        side = static_cast<std::int16_t>(colour);
    }
    refresh_root_moves();
    return true;
}

// "setboard FEN": the position from the line's tenth character on, blanks skipped.
void setboard_command(const char* line) {
    const char* text = std::strlen(line) > 9 ? line + 9 : "";
    while (*text == ' ' || *text == '\t') ++text;
    set_position(text);
}

bool handle_common_command(const char* word, const char* line) {
    if (!std::strcmp(word, "xboard")) return true;
    if (!std::strcmp(word, "force")) {
        engine_side = NO_SIDE;
        return true;
    }
    if (!std::strcmp(word, "white")) {
        if (set_side_to_move(WHITE)) engine_side = BLACK;
        return true;
    }
    if (!std::strcmp(word, "black")) {
        if (set_side_to_move(BLACK)) engine_side = WHITE;
        return true;
    }
    if (!std::strcmp(word, "go")) {
        go_command();
        return true;
    }
    if (!std::strcmp(word, "undo")) {
        undo_command();
        return true;
    }
    if (!std::strcmp(word, "remove")) {
        remove_command();
        return true;
    }
    if (!std::strcmp(word, "setboard")) {
        setboard_command(line);
        return true;
    }
    if (!std::strcmp(word, "show")) {
        showBoard();
        return true;
    }
    if (!std::strcmp(word, "edit")) {
        edit_command();
        return true;
    }
    return false;
}

namespace {

// The refusal of a position: in version 1 the bare popup line; protocol 2 names the
// position refused, its text as it came (the blanks before it are skipped already)
// without the blanks after it, so that a GUI can tell which of its positions the
// line answers (PyChess stops its hint analyser with an empty board, and shows the
// user every refusal that does not name that board).
void refuse_position(const char* text) {
    if (mode != MODE_XBOARD_PROTOCOL2) {
        std::fputs(illegal_position, stdout);
        return;
    }
    std::string fen = text;
    fen.erase(fen.find_last_not_of(" \t\r\v\f\n") + 1);
    write_line(fen.empty() ? "tellusererror Illegal position" : "tellusererror Illegal position: " + shown(fen, 100));
}

}  // namespace

// A position the engine cannot play is refused whole: the previous one stays, and
// the engine neither moves nor accepts moves until a position it can play arrives.
void set_position(const char* text) {
    if (!read_playable_position(text)) {
        refuse_position(text);
        engine_side = NO_SIDE;
        position_refused = true;
        refresh_root_moves();
        return;
    }
    position_refused = false;
    refresh_root_moves();
}

void x_main() {
    max_time = 10;
    mode = MODE_COMMAND_LOOP;
    std::signal(SIGINT, SIG_IGN);
    new_game();
    engine_side = NO_SIDE;

    // The loop's start-up line, an empty one, is written once the first command has
    // chosen this protocol (or the input has ended without one): a UCI interface must
    // not read it.
    const auto start_up_line = [] { std::printf("\n"); };
    char line[LINE_SIZE];
    bool first_command = true;
    for (;;) {
        std::fflush(stdout);
        if (side == engine_side) {
            engine_turn();
            continue;
        }
        if (!std::fgets(line, LINE_SIZE, stdin)) {
            if (first_command) start_up_line();
            return;
        }
        // A first command "uci" chooses the other protocol for the rest of the run.
        char word[LINE_SIZE];
        if (first_command && std::sscanf(line, "%255s", word) == 1) {
            first_command = false;
            if (!std::strcmp(word, "uci")) {
                uci_main();
                return;
            }
            start_up_line();
        }
        // "protover 2" (or later) chooses protocol version 2 for the rest of the run.
        if (!edit_block_open() && is_protocol2_request(line)) {
            protocol2_main();
            return;
        }
        if (!handle_line(line)) return;
    }
}
