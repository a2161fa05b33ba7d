// The UCI front end: the second protocol, chosen when the first command is "uci".
// It shares the position, the move machinery, the search, the input thread and the
// time plan with the xboard loop; what is its own is here: the position and go
// commands, the options and the info lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/common/time_plan.h"
#include "moves/moves.h"

// ---- Position ---------------------------------------------------------------------

// Set while the last position command was refused: every "go" then answers
// "bestmove 0000".
extern bool uci_position_refused;

// "position startpos|fen FEN [moves m1 m2 ...]". Accepted: the position reached
// becomes current with an empty history. Refused (a FEN the engine cannot play, a
// malformed or illegal move, anything else): false with the reason in `why`, and the
// position stays as it was.
bool set_uci_position(const std::vector<std::string>& words, std::string& why);

// ---- Options ----------------------------------------------------------------------

// The Ponder option: the interface's word that it may send "go ponder". A "go
// ponder" is honoured whatever it says.
extern bool ponder_option;
// The MultiPV option: the lines each depth reports, 1 .. MAX_MULTI_PV.
extern int multi_pv_option;
// The UCI_ShowWDL option: every info line with a score gives the chances it
// foretells, "wdl W D L" (frontend/common/win_draw_loss.h).
extern bool show_wdl_option;

// The "option name ..." lines of the handshake: Hash, Clear Hash, Threads, MultiPV,
// Ponder, Move Overhead, UCI_ShowWDL, Style.
void list_options();
// "setoption name N [value V]", the name in any case: sets the option (a number out
// of range is clamped), or says in one "info string" line why not (no such option, a
// value it cannot read, no memory for the table), the option unchanged.
void set_option(const std::vector<std::string>& words);
// "ucinewgame" and the Clear Hash button: the earlier searches are forgotten (the
// table, the search's memory, the lines reported), so that the next search is the one
// a fresh process would make.
void start_afresh();

// ---- go ---------------------------------------------------------------------------

go_request parse_go(const std::vector<std::string>& words);

// Searches the current position as asked and answers with "bestmove".
void uci_go(const go_request& request);

// ---- Search output ------------------------------------------------------------------

// "nodes N nps N time MS" for a search `elapsed` milliseconds old, with "tbhits N"
// before the time while it probes endgame tables.
std::string counts_text(const search_result& result, std::int64_t elapsed);
// The "info depth ..." lines of a completed depth, one for each of the result's lines
// (with "multipv K" when there are several): depth, seldepth, score (and its chances
// under UCI_ShowWDL), counts, hashfull and the line, whole as far as it is legal.
void report_depth(const search_result& result, std::int64_t elapsed);
// For a search cut off inside `depth`: when the move it plays (the first of the
// result's standing line, a lower bound) is not the first move of the last depth's
// best line, that move's line as far as it was searched, "score ... lowerbound", so
// that the interface's last line begins with the move played.
void report_cut_line(const search_result& result, int depth, std::int64_t elapsed);
// The one line of a search of a finished game: "info depth 0 score mate 0" when the
// side to move is mated, "score cp 0" when stalemated, with the chances of the result
// under UCI_ShowWDL, and hashfull.
void report_finished_game(bool mated);
// " ponder e7e5": the reply the search expects to `best`, the move it plays: the
// second move of its line; when the line stops at its first move, the table's move in
// the position after it, or the move after it in an earlier line that passed through
// this position. Nothing when none of them is legal.
std::string ponder_text(const move_rec& best);
// Forgets the lines reported, so that no later search offers a reply from them.
void forget_reported_lines();
