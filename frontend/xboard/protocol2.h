// The xboard protocol, version 2: an optional layer over the version-1 loop, spoken
// from a "protover N" line with N >= 2 to the end of the run. It keeps the version-1
// game (the position, the colour the engine plays, set-up, the game flow) and shares
// the UCI front end's input thread, search polling and time plan; its own are the
// feature handshake and options, the clock commands, ping, the engine's search with
// the input that reaches it and its thinking output, and analysis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/common/time_plan.h"

// Whether a version-1 line is "protover N" with a whole number N of at least 2.
bool is_protocol2_request(const char* line);

// The protocol-2 loop, entered once the protover line has been read; returns at the
// end of the input or on "quit".
void protocol2_main();

// "pong N" for the words of "ping N".
void pong(const std::vector<std::string>& words);
// Whether a line's first word is a command accepted with nothing to do ("computer",
// "name X", "random", "draw", ...).
bool is_accepted_without_effect(const std::string& word);

// ---- Features and options (protocol2_features.cpp) ------------------------------------

// The answer to "protover": the feature lines, the last ending in done=1.
void announce_features();
// "option NAME=VALUE" (the command from its first word on): sets an option the
// features offered.
void option_command(const std::string& command);
// "egtpath syzygy PATH": the folders of the Syzygy tables, as the option SyzygyPath.
void egtpath_command(const std::string& text);
// "memory N": the transposition table's size in megabytes.
void memory_command(const std::vector<std::string>& words);
void cores_command(const std::vector<std::string>& words);

// ---- The clock (protocol2_clock.cpp) --------------------------------------------------

// "level MPS BASE INC", "st SECONDS", "sd DEPTH", "time CS", "otim CS": each false,
// with the setting unchanged, when its values cannot be read.
bool level_command(const std::vector<std::string>& words);
bool st_command(const std::vector<std::string>& words);
bool sd_command(const std::vector<std::string>& words);
bool time_command(const std::vector<std::string>& words, bool engine_clock);
// "new": the clocks back at the control's start and no depth limit.
void reset_clock_for_new_game();
// A position set up: the moves of the control are counted from it.
void restart_move_count();
// What a search for the side to move may take, from the engine's clock ("time") or,
// for a hint during the opponent's turn, from the opponent's ("otim").
go_request clock_request(bool engine_clock);
// After the engine's move that took `elapsed_ms`: its clock as the interface keeps
// it, until the next "time" says otherwise.
void charge_engine_move(std::int64_t elapsed_ms);

// ---- Searches (protocol2_search.cpp) --------------------------------------------------

// Whether the thinking lines are written ("post", "nopost"); analysis always writes
// them.
extern bool thinking_output;
// Set while in analysis mode ("analyze" to "exit").
extern bool analysing;
// Set by "hard", cleared by "easy": the engine ponders, thinking on the opponent's
// time about the reply it expects.
extern bool pondering_on;

// Whether a word could be meant as a move in coordinate notation ("e2e4", "e9e4"),
// or is a castling as xboard writes it in Chess960 ("O-O", "O-O-O").
bool looks_like_move(const std::string& word);

// The engine's turn: a search under the clock, then its move; true, with no move
// made, when input that the loop must handle first ended the search: a move the
// position allows, "force", "new", "quit", ... (and the end of the input). The other
// lines that arrive meanwhile wait for the move, "?" excepted, which ends the search
// with it; once a "ping" has arrived, every line after it waits too ("quit" and "?"
// excepted), so that the pong follows the move.
bool protocol2_engine_turn();
// Whether the engine is to ponder now: pondering is on, the engine plays the side not
// to move, and the position is the one its last move left, with a reply it expects.
bool ponder_due();
// Ponders: makes the expected reply and searches the position after it with no time
// limit (its thinking lines written under "post"), answering at once "ping", "time",
// "otim", "post", "nopost", "hint" (the expected reply) and the lines that change
// nothing. When the expected move comes the search goes on as the engine's own, under
// its clock from then, and ends with its move, as protocol2_engine_turn's does; false
// then. Any other line ends it, the expected reply taken back, for the loop to handle
// first: true (also when input ended the engine's own search after the expected move;
// that move then stands).
bool protocol2_ponder();
// The input lines the last search kept for the loop, in order: when input ended it,
// these are handled before the engine thinks again, the line that ended it last.
int lines_kept_by_search();
// "hint": the move the engine would play, found by a search under the clock of the
// side to move (in analysis: the best move of the analysis so far). Its search takes
// the input as the engine's does; a line that changes the position (a move the
// position allows, "new", "undo", ...) makes the hint stale, and none is named.
void protocol2_hint();
// Analyses the position until input arrives that the loop must handle or the
// deepening has nothing left to do; true when input ended it (it has then not
// finished), false when it ended by itself or had nothing to search.
bool analyse_position();
// ".": the analysis status line, "stat01: time nodes depth moves-left moves-total
// move".
void analysis_status();
