// The Strong style's evaluation as both protocols offer it: the fitted terms or the
// network (the option "Evaluation"), and the network's file (the option "EvalFile";
// "<default>" or nothing is the network built into the binary).
#pragma once

#include <string>

// "Fitted" or "Network", in any case; false, nothing changed, for another name. A
// change forgets the earlier searches (their table holds the other evaluation's
// scores).
bool choose_evaluation(const std::string& name);
// The evaluation in use, as the option shows it.
const char* evaluation_shown();

// Loads the network file named. The line for the user in `message`: what was
// loaded, or "EvalFile NAME refused: REASON", the network in force kept. A new
// network forgets the earlier searches.
bool load_eval_file(const std::string& name, std::string& message);
// The name of the network built in, the option's default.
extern const char* const DEFAULT_EVAL_FILE;
// "<default>" or the file the network in force came from.
std::string eval_file_shown();
