// The front end: the program entry chooses between the two protocols, which live in
// rooms of their own (xboard/ for the xboard loop, its game flow and "edit"; uci/
// for the UCI loop), share what both need (common/: the root moves, the input
// thread, the time plan) and leave the developers' tools (tools/: perft suite,
// divide, bench) apart.
#pragma once

#include <cstdint>

constexpr char ENGINE_NAME[] = "rookery";
constexpr char ENGINE_VERSION[] = "1.1";
constexpr char ENGINE_AUTHOR[] = "the rookery developers";

// Search settings of the xboard loop, read by the deepening: seconds per move and
// the deepest iteration.
extern std::int32_t max_time;
extern std::int32_t max_depth;

// The xboard command loop; returns at the end of the input or on "quit". A first
// command "uci" hands the rest of the run to the UCI loop.
void x_main();

// The UCI loop; returns at the end of the input or on "quit".
void uci_main();
