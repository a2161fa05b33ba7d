// The UCI front end: the second protocol, chosen when the first command is "uci".
// It shares the position, the move machinery, the search, the input thread and the
// time plan with the xboard loop; what is its own is here: the position and go
// commands.
#pragma once

#include <string>
#include <vector>

#include "frontend/common/time_plan.h"

// ---- Position ---------------------------------------------------------------------

// Set while the last position command was refused: every "go" then answers
// "bestmove 0000".
extern bool uci_position_refused;

// "position startpos|fen FEN [moves m1 m2 ...]". Accepted: the position reached
// becomes current with an empty history. Refused (a FEN the engine cannot play, a
// malformed or illegal move, anything else): false with the reason in `why`, and the
// position stays as it was.
bool set_uci_position(const std::vector<std::string>& words, std::string& why);

// ---- go ---------------------------------------------------------------------------

go_request parse_go(const std::vector<std::string>& words);

// Searches the current position as asked and answers with "bestmove".
void uci_go(const go_request& request);
