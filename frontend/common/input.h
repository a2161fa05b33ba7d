// Input read on a thread of its own, so that commands reach the engine while it
// searches, and the line output both protocols write.
#pragma once

#include <cstddef>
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

