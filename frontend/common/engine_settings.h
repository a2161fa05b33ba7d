// The settings both protocols offer that reach into the search: the table's size,
// an empty table, the playing style and the name that shows it; and the table's pages made resident when an
// interface waits for the engine to be ready.
#pragma once

#include <string>

#include "search/search.h"

// A table of `megabytes` (clamped to the sizes a table can have); false, the table as
// it was, when the machine cannot hold it.
bool resize_table(int megabytes);
// Empties the table: the next search is the one a fresh process would make.
void empty_table();
// A change of style empties the table, so that a search after it is the chosen
// style's search in a fresh process; choosing the style in play changes nothing.
void choose_style(search_style chosen);

// The engine's name as both protocols give it ("myname", "id name"): its name and
// version, and the style's name after them when it is not the Classic style, so that
// games and tournament tables tell the styles apart ("rookery 1.1 Strong").
std::string engine_name();

// Makes the table's pages resident, so that no timed search pays for their first
// touch: once for each table, at the first "isready" (UCI) or "ping" (xboard) after
// the start, a resize or an emptying, which interfaces send after the options and
// before the game (so that the table of the start is never touched when a smaller
// one replaces it). A search does not wait for it: it touches what it uses.
void make_table_resident();
