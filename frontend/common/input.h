// Input read on a thread of its own, so that commands reach the engine while it
// searches, and the line output both protocols write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A line is cut off at this length; the rest of it is dropped and the line refused
// (a game of 100,000 plies still fits).
constexpr std::size_t MAX_INPUT_LINE = 1 << 20;

struct input_line {
    std::string text;       // without its line end
    bool too_long = false;  // cut off at MAX_INPUT_LINE
};

// Starts the thread that reads standard input line by line from now on. It stops
// reading after a "quit" line or at the end of the input. Where the system gives no
// thread, the program leaves (status 1) with a line on standard error saying so.
void start_input_reader();
// Waits for the reader thread to finish; only after "quit" or the end of input.
void join_input_reader();
// The next line, waiting for it; false once the input has ended and every line has
// been taken.
bool take_input_line(input_line& line);

// ---- Input while a search runs ----------------------------------------------------

// What a running search makes of a line that arrives while it runs.
enum class line_use {
    later,             // a command for the loop once the search has answered: kept, in order
    dropped,           // dealt with at once (answered, or nothing to do) and dropped
    ends_search,       // dropped, and the search ends ("stop")
    ends_search_kept,  // the search ends, and the line stays for the loop ("quit")
    event,             // dropped, and the search is told (UCI "ponderhit")
};
// A protocol's reading of the lines its searches receive; it is shown each line once
// per search, in order.
using line_judge = line_use (*)(const input_line& line);

enum class search_news { none, ends, event };

// For a search about to start: the lines an earlier search kept for the loop, and
// everything after them, are this search's to examine from the first.
void begin_search_input();
// Whether a line (or the end of the input) waits that the running search has not
// examined yet: cheap, for the search's poll.
bool input_pending();
// Shows `judge` each line the running search has not examined yet, in order, up to
// the first that ends the search (ends) or is an event (event; the lines after it
// wait for the next call); the end of the input ends the search too. Lines kept for
// later are examined no more by this search, however often it polls. With `wait`,
// blocks until the input ends the search or brings an event.
search_news examine_search_input(line_judge judge, bool wait);

// The blank-separated words of a line, and the first of them ("" for none).
std::vector<std::string> words_of(const std::string& text);
std::string first_word(const std::string& text);

// An optional sign and decimal digits, nothing else; saturates far beyond any clock,
// count or option value (at 2^50, far from overflowing when added to). Nothing for
// any other text.
std::optional<std::int64_t> parse_number(const std::string& text);

// Writes one whole line (the newline is added) to standard output.
void write_line(const std::string& text);
// Input text to name in a message: at most `length` characters (then "..."), and
// every byte that is not printable ASCII as "?".
std::string shown(const std::string& text, std::size_t length);

