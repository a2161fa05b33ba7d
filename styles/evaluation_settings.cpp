// The Strong style's evaluation and network file, as the options set them.
#include "styles/evaluation_settings.h"

#include "frontend/common/engine_settings.h"
#include "frontend/common/input.h"
#include "strong/network/evaluation_choice.h"
#include "strong/network/network_store.h"

const char* const DEFAULT_EVAL_FILE = strong::DEFAULT_NETWORK_NAME;

bool choose_evaluation(const std::string& name) {
    // Starts as the evaluation in use, and the global is written only once the name is recognised,
    // so an unknown name changes nothing.
    strong::evaluation_kind chosen = strong::evaluation_in_use;
    if (!strong::evaluation_from_name(name, chosen)) return false;
    // Naming the evaluation already in use still succeeds but keeps the earlier searches.
    if (chosen != strong::evaluation_in_use) {
        strong::evaluation_in_use = chosen;
        forget_earlier_searches();
    }
    return true;
}

const char* evaluation_shown() { return strong::evaluation_name(strong::evaluation_in_use); }

bool load_eval_file(const std::string& name, std::string& message) {
    const std::string shown_name = shown(name, 200);
    std::string why;
    // A refusal returns before the searches are forgotten, with the loader's reason put in the
    // message.
    if (!strong::network_in_force.load(name, why)) {
        message = "EvalFile " + shown_name + " refused: " + why;
        return false;
    }
    // Names are not compared, so loading the same file again also forgets the searches.
    forget_earlier_searches();
    // An empty name is reported under the default network's name.
    message = "EvalFile " + (name.empty() ? std::string(strong::DEFAULT_NETWORK_NAME) : shown_name) +
              " loaded (scale " + std::to_string(strong::network_in_force.weights().scale) + ")";
    return true;
}

std::string eval_file_shown() { return strong::network_in_force.source(); }
