// Chess960 as the interfaces turn it on and off: UCI's UCI_Chess960, protocol 2's
// "variant fischerandom". Only a style that plays Chess960 may have it; the Classic
// style plays standard chess alone.
#pragma once

#include <string>

class engine_style;

// The refusal, as one line, of Chess960 for the style in play; empty when it plays it.
std::string chess960_refusal();

// Turns Chess960 on or off for the positions read from now on; false, and the mode
// off, when the style in play does not play it (chess960_refusal says why).
bool set_chess960_mode(bool on);

// Whether the style may come into play: not one that does not play Chess960 while
// the mode is on (why, in one line, when not).
bool style_allowed(const engine_style& chosen, std::string& why);
