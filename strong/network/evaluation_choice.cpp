// Which evaluation the Strong style uses.
#include "strong/network/evaluation_choice.h"

#include <cctype>

namespace strong {

// Holds the one program-wide choice of evaluation, the network until it is changed, and converts
// it to and from its name.
evaluation_kind evaluation_in_use = evaluation_kind::network;

const char* evaluation_name(evaluation_kind kind) { return kind == evaluation_kind::network ? "Network" : "Fitted"; }

bool evaluation_from_name(const std::string& name, evaluation_kind& kind) {
    std::string lower;
    // tolower is undefined for negative char values, hence the cast.
    for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "network") kind = evaluation_kind::network;
    else if (lower == "fitted") kind = evaluation_kind::fitted;
    else return false;
    return true;
}

}  // namespace strong
