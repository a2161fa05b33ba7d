// The developers' tools: the perft suite, the perft divide and the benchmarks.
#pragma once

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

// Prints "e2e4: 405385" for every legal root move of the current position in
// generation order, an empty line and "Nodes searched: N". Depth 1 to 30, with the
// history room for it.
void perft_divide(int depth);
