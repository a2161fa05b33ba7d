/*
 * Keeps the Chess960 mode and the playing style compatible, refusing whichever change would pair
 * the mode with a style lacking it.
 */
#include "frontend/common/chess960_mode.h"

#include "position/data.h"
#include "search/style.h"

namespace {

std::string refusal_for(const engine_style& style) {
    if (style.plays_chess960()) return "";
    return std::string("the ") + style.name() + " style plays standard chess only; choose the Strong style for Chess960";
}

}  // namespace

std::string chess960_refusal() { return refusal_for(current_style()); }

bool set_chess960_mode(bool on) {
    chess960 = on && current_style().plays_chess960();
    // Turning the mode off always succeeds, as both sides are then false.
    return chess960 == on;
}

bool style_allowed(const engine_style& chosen, std::string& why) {
    if (!chess960 || chosen.plays_chess960()) return true;
    why = refusal_for(chosen);
    return false;
}
