// The front end: the program entry chooses between the two protocols, which live in
// rooms of their own (xboard/ for the xboard loop, its game flow and "edit", and
// protocol 2 beside them; uci/ for the UCI loop), share what both need (common/: the
// root moves, the input thread, the time plan and the search run under it, the moves
// and lines they report, the table's size and the style) and leave the developers'
// tools (tools/: perft suite, divide, bench) apart.
#pragma once

#include <cstdint>

constexpr char ENGINE_NAME[] = "rookery";
constexpr char ENGINE_VERSION[] = "1.1";
constexpr char ENGINE_AUTHOR[] = "the rookery developers";

// The xboard command loop; returns at the end of the input or on "quit". A first
// command "uci" hands the rest of the run to the UCI loop, a line "protover N" (N of
// at least 2) to the protocol-2 loop.
void x_main();

// The UCI loop; returns at the end of the input or on "quit".
void uci_main();
