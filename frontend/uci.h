// The UCI front end: the second protocol, chosen when the first command is "uci".
// It shares the position, the move machinery and the search with the xboard loop;
// what is its own is here: the input read on a thread of its own, the position and
// go commands, and the time budget.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr char ENGINE_NAME[] = "rookery";
constexpr char ENGINE_VERSION[] = "1.1";
constexpr char ENGINE_AUTHOR[] = "the rookery developers";

// ---- Input -----------------------------------------------------------------------

// A line is cut off at this length; the rest of it is dropped and the line refused
// (a game of 100,000 plies still fits).
constexpr std::size_t MAX_INPUT_LINE = 1 << 20;

struct input_line {
    std::string text;       // without its line end
    bool too_long = false;  // cut off at MAX_INPUT_LINE
};

// Starts the thread that reads standard input line by line from now on. It stops
// reading after a "quit" line or at the end of the input.
void start_input_reader();
// Waits for the reader thread to finish; only after "quit" or the end of input.
void join_input_reader();
// The next line, waiting for it; false once the input has ended and every line has
// been taken.
bool take_input_line(input_line& line);
// Whether any line (or the end of the input) is waiting: cheap, for the search's
// poll.
bool input_pending();
// For a search under way: answers "isready" and drops the ignored "debug",
// "register", "ponderhit" and blank lines, and tells whether the input ends the
// search: a "stop" (taken), "quit" or the end of the input (left for the loop). Any
// other line waits in the queue until the search has answered. With `wait`, blocks
// until the input ends the search.
bool search_input_ends_search(bool wait);

// The blank-separated words of a line, and the first of them ("" for none).
std::vector<std::string> words_of(const std::string& text);
std::string first_word(const std::string& text);

// Writes one whole line (the newline is added) to standard output.
void write_line(const std::string& text);
// Input text to name in a message: at most `length` characters (then "..."), and
// every byte that is not printable ASCII as "?".
std::string shown(const std::string& text, std::size_t length);

// ---- Position ---------------------------------------------------------------------

// Set while the last position command was refused: every "go" then answers
// "bestmove 0000".
extern bool uci_position_refused;

// "position startpos|fen FEN [moves m1 m2 ...]". Accepted: the position reached
// becomes current with an empty history. Refused (a FEN the engine cannot play, a
// malformed or illegal move, anything else): false with the reason in `why`, and the
// position stays as it was.
bool set_uci_position(const std::vector<std::string>& words, std::string& why);

// ---- go and the time budget -------------------------------------------------------

// What a "go" line asks for; an empty value was not given (or not as a number).
// Times in milliseconds.
struct go_request {
    std::optional<std::int64_t> time[2];       // wtime, btime
    std::optional<std::int64_t> increment[2];  // winc, binc
    std::optional<std::int64_t> moves_to_go;
    std::optional<std::int64_t> move_time;
    std::optional<std::int64_t> depth;
    std::optional<std::int64_t> nodes;
    std::optional<std::int64_t> perft;
    bool infinite = false;
};

go_request parse_go(const std::vector<std::string>& words);

// The limits a search runs under, in milliseconds from its start: no new depth is
// begun after start_limit, the search is abandoned at stop_limit (NO_TIME_LIMIT for
// either: none).
struct search_plan {
    int depth;
    std::uint64_t nodes;
    std::int64_t start_limit;
    std::int64_t stop_limit;
};

// Spare time kept for the way a move takes to the interface and its clock.
constexpr std::int64_t MOVE_OVERHEAD_MS = 10;
// A search given "movetime" ends this much earlier (a tenth of a shorter one).
constexpr std::int64_t MOVE_TIME_MARGIN_MS = 3;

search_plan plan_search(const go_request& request, int colour_to_move);

// Searches the current position as asked and answers with "bestmove".
void uci_go(const go_request& request);
