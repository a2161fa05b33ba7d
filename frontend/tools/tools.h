// The developers' tools: the perft suite, the perft divide, the benchmarks and the
// openings of data generation.
#pragma once

#include <string>
#include <vector>

struct perft_suite_row {
    const char* epd;  // FEN, then ";D1 n ;D2 n ... ;D6 n"
};
extern const perft_suite_row perft_suite_rows[];
extern const int perft_suite_size;

// Runs Perft to depth 5 on every row; prints each failing row and the closing line.
// Returns the number of rows that failed.
int perft_main(const perft_suite_row* rows, int count);

// The fixed-position benchmark, searched by iterative deepening to `depth`.
void it_main(int depth);

// The engine's bench: a suite of positions searched to a fixed depth in the Strong
// style, ending with the line "N nodes M nps". Returns the exit status.
int suite_bench();

// "genfens N seed S book B|None": N positions a few random moves from the book's
// positions (or the start position), one "info string genfens FEN" line each, the
// same for the same seed. `words` are the command's words from "genfens" on; an
// error is told on standard error. Returns the exit status.
int genfens_main(const std::vector<std::string>& words);

// Prints "e2e4: 405385" for every legal root move of the current position in
// generation order, an empty line and "Nodes searched: N". Depth 1 to 30, with the
// history room for it.
void perft_divide(int depth);
