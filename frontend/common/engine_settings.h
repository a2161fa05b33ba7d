// The settings both protocols offer that reach into the search: the table's size,
// an empty table or a fresh start, the playing style and the name that shows it; and
// the table's pages made resident when an interface waits for the engine to be ready.
#pragma once

#include <cstdint>
#include <string>

#include "search/search.h"
#include "search/style.h"

// The table is the style's own: the classic table for the Classic style, the shared
// table of its threads for the Strong one. Both are given the size set last.

// A table of `megabytes` (clamped to the sizes a table can have); false, the table as
// it was, when the machine has not the memory available for it.
bool resize_table(int megabytes);
// The size set last, in megabytes, or while none was set the size the style's table
// started with (less than the default where that could not be had).
int table_size_megabytes();
// Empties the table (and, in the Strong style, what every search thread has learnt).
void empty_table();
// Forgets everything earlier searches left behind them: the table, and the Strong
// style's move-ordering memory (killers and history) and pawn-structure memo, so that
// the next search from a position is the one a fresh process would make from it.
void forget_earlier_searches();
// A change of style forgets the earlier searches, so that a search after it is the
// chosen style's search in a fresh process; choosing the style in play changes nothing.
// The style that leaves play ends its threads, the chosen one starts those set
// (search_threads_refused tells whether it had them all).
void choose_style(engine_style& chosen);
// The same by a style's name in any case; false, the style unchanged, for an unknown one.
bool choose_style_named(const std::string& name);

// The engine's name as both protocols give it ("myname", "id name"): its name and
// version, and the style's name after them when it is not the Classic style, so that
// games and tournament tables tell the styles apart ("rookery 1.1 Strong").
std::string engine_name();

// Makes the table's pages resident, so that no timed search pays for their first
// touch: the whole of it at once (the benchmarks, before their clocks start).
void make_table_resident();
// The same for the first "isready" (UCI) or "ping" (xboard) after the start, a resize
// or an emptying, which interfaces send after the options and before the game (so
// that the table of the start is never touched when a smaller one replaces it): a
// table of the default's size at once, a larger one on a thread of its own, so that
// the answer waits for no table of gigabytes, which becomes resident while the
// interface sets the game up. Whatever uses the table next (a
// search, a resize, an emptying, a change of style, the table's move) stops the
// thread first and takes the table as far as it has gone.
void start_making_table_resident();
void stop_making_table_resident();
// The same for a search about to start when no isready or ping came first, on the
// search's clock: only until the deadline (a steady-clock time in milliseconds), or
// until input arrives that the search must look at; the rest waits for the next
// isready, ping or search, and the search touches what it uses of it. Whether the
// whole table is resident now.
bool make_table_resident_by(std::int64_t deadline_ms);

// How full the style's table is, in entries per thousand.
int table_full_permille();

// The threads the styles search with (each clamps it to what it can have): the style
// in play starts them now, a style chosen later when it comes into play
// (choose_style). The threads the style in play searches with: fewer than asked
// where the style searches with fewer (the Classic style with one thread whatever is
// set), or where the system gives no more threads (no memory, its limit of threads):
// then it keeps the threads it had.
int set_search_threads(int count);
int search_threads_set();
int search_threads_in_use();
// Whether the style in play searches with fewer threads than set and it could use:
// the system gave no more.
bool search_threads_refused();
// The most threads any style can search with: the Threads option's maximum.
int most_search_threads();
