// Which evaluation the Strong style's searches use: the fitted terms
// (strong/evaluation.cpp) or the network. Set between searches.
#pragma once

#include <string>

namespace strong {

enum class evaluation_kind { fitted, network };

extern evaluation_kind evaluation_in_use;

// "Fitted" and "Network", as the options show them.
const char* evaluation_name(evaluation_kind kind);
// The kind a name gives, in any case; false for no kind.
bool evaluation_from_name(const std::string& name, evaluation_kind& kind);

}  // namespace strong
