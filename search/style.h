// A playing style: one engine behind one interface. The front ends hold the style in
// play (current_style) and ask it to think under a request, to manage its table and
// to plan its clock; they never ask which style it is. The Classic style lives in
// search/classic_style.cpp, the Strong one in strong/; the program entry registers
// them (styles/styles.h) and chooses one by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "moves/moves.h"
#include "search/search.h"

// ---- What a search is asked -------------------------------------------------------

// The plies of a reported line: a style's lines, reported whole.
constexpr int MAX_LINE_PLIES = 128;

// A line of the search and its score: `length` moves from the root, each the best
// reply to the one before. Entries beyond `length` are whatever the search left.
struct search_line {
    int score = 0;
    int length = 0;
    move_rec moves[MAX_LINE_PLIES];
};

// The limits a search runs under, in milliseconds from its start: no new depth is
// begun after start_limit (an adaptive plan moves it as the search judges its
// depths), the search is abandoned at stop_limit (NO_TIME_LIMIT for either: none).
struct search_plan {
    int depth;
    std::uint64_t nodes;
    std::int64_t start_limit;
    std::int64_t stop_limit;
    bool adaptive = false;
};

struct search_result;

// A level below the style's full strength, as a person asks for it: the Elo the play
// is to have, and the seed of the choices the level makes among near-best moves (the
// same seed, the same choices). Not limited: the style's own search, untouched.
struct strength_limit {
    bool limited = false;
    int elo = 0;
    std::uint64_t seed = 0;
};


// A search of the game's position. The front end keeps it while the search runs and
// may change its time limits from within poll_input (a prediction come true).
struct search_request {
    search_plan plan{MAX_PLY, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT};
    // The version-1 xboard loop's clock instead of the plan's time limits: whole
    // seconds from the start, read every few thousand nodes.
    bool whole_second_clock = false;
    std::int64_t whole_seconds = 0;
    // milliseconds() when the search started: the origin of the plan's limits.
    std::int64_t started_ms = 0;
    // The mates whose proof ends the deepening: 0 any, N only a mate in at most N moves.
    int mate = 0;
    // The only root moves to search (none: every one).
    const move_rec* search_moves = nullptr;
    int search_move_count = 0;
    // The lines reported at each depth (MultiPV), 1 .. MAX_MULTI_PV.
    int lines = 1;
    // The level to play at; a style without levels plays at full strength.
    strength_limit strength;
    // Thinking on the opponent's predicted move: the plan has no time limit until the
    // front end gives it one.
    bool pondering = false;
    // Nodes to the first poll, fewer where the first nodes may be slow (a table whose
    // pages are still to be touched).
    std::uint64_t first_poll = LONGEST_POLL_INTERVAL;
    // Asked at every poll whether input that has arrived ends the search; may be null.
    bool (*poll_input)() = nullptr;
    // Called after each completed depth with the result so far; the deepening goes on
    // only while it returns true (and the plan's start limit, a proved mate and the
    // depth let it).
    bool (*after_depth)(const search_result& result) = nullptr;
};

// What a search found: after each completed depth, and once it has ended.
struct search_result {
    // The lines of the last completed depth, best first (scores in order, first moves
    // distinct); none before the first depth.
    search_line lines[MAX_MULTI_PV];
    int line_count = 0;
    // The line the search stands by: the best line, or of a depth cut off later the
    // line of its last root move that raised alpha (score a lower bound then).
    search_line standing;
    // The move to play: standing's first, or the first legal move the search would
    // try when nothing was recorded; no move only without a legal move.
    move_rec best{};
    int depth = 0;             // the last completed depth
    int selective_depth = 0;   // the deepest ply a node of that depth reached
    std::uint64_t nodes = 0;   // every thread's
    bool cut_off = false;      // ended by a limit or the input before its last depth
    // Whether the style probed endgame tables, and the positions they answered for.
    bool tables_in_use = false;
    std::uint64_t tablebase_hits = 0;
    void clear() {
        line_count = 0;
        standing.length = 0;
        standing.score = 0;
        best = move_rec{};
        depth = selective_depth = 0;
        nodes = 0;
        cut_off = false;
        tables_in_use = false;
        tablebase_hits = 0;
    }
};

// The root move a search under way is searching, and its number among the root moves
// searched at its depth in the order searched (1 for the first); no move and 0 while
// no search runs, and at a depth's start.
struct root_move_progress {
    move_rec move{};
    int number = 0;
};

// ---- What a clock gives a search --------------------------------------------------

// The side to move's clock: time left and increment, moves to the next control (0:
// none given), and the time kept aside for each move on its way to the interface;
// and whether the search is a ponder search whose prediction has come true (or may:
// it is already deep when its clock starts, so that the depth under way at the
// start runs on further past the time planned).
struct clock_situation {
    std::int64_t left;
    std::int64_t increment;
    std::int64_t moves_to_go;
    std::int64_t overhead;
    bool pondering = false;
};

// The most a plan keeps back for the end of a period before a control: enough for
// the last moves' depths that run on, where a slow control's last move may use the
// rest of its hours.
constexpr std::int64_t END_RESERVE_CAP = 10000;

// A clock's limits (milliseconds), and whether the search judges its depths against
// the start limit as it goes.
struct clock_limits {
    std::int64_t start_limit;
    std::int64_t stop_limit;
    bool adaptive;
};

// ---- The style --------------------------------------------------------------------

class engine_style {
public:
    virtual ~engine_style() = default;

    // "Classic", "Strong": as options and the engine's name show it.
    virtual const char* name() const = 0;
    // The deepest iteration a request can ask for.
    virtual int deepest_depth() const = 0;

    // Searches the game's position under `request`, reporting after each depth and
    // leaving what it found in `result`. The position is left as it was.
    virtual void think(search_request& request, search_result& result) = 0;
    // One iteration alone, `depth` plies, in a window around `previous_score`: the
    // fixed-position benchmark's search. Depth 1 starts a new search of the game's
    // position. Fills the result's lines[0], standing, best and nodes.
    virtual int iterate(int depth, int previous_score, search_result& result) = 0;
    // The nodes of the search under way, or of the last one.
    virtual std::uint64_t nodes_searched() const = 0;
    // The move the search under way stands by now (the last one's after it).
    virtual move_rec best_so_far() const = 0;
    // The root move being searched now; read only from within the search's polls.
    virtual root_move_progress searching_root_move() const = 0;

    // The table: sized in megabytes (false, unchanged, without the memory), emptied
    // with all the style has learnt, its bytes (made at the size set when the style
    // sizes its table lazily), pages made resident, and how full it is per thousand.
    virtual bool resize_table(int megabytes) = 0;
    // The size the style's table has until one is set: the default, or less where
    // the default could not be had (a style sizing its table lazily makes it now).
    virtual int start_table_megabytes() = 0;
    virtual void clear(int megabytes) = 0;
    virtual std::size_t table_bytes(int megabytes) = 0;
    virtual void touch_table(std::size_t from, std::size_t to) = 0;
    virtual int table_full_permille() const = 0;
    // The move the table keeps for the game's position, as generated there, or none.
    virtual move_rec table_move() const = 0;

    // The limits of a search on a clock.
    virtual clock_limits plan_clock(const clock_situation& clock) const = 0;

    // The threads to search with: set_threads keeps the count (up to max_threads) and
    // starts nothing. The style in play starts them in take_up_threads, when it comes
    // into play and when the count changes while it is in play; where the system
    // gives no more (memory, its limit of threads) it keeps those it had. It answers
    // the threads the style searches with. release_threads ends them all but the
    // caller's when another style comes into play.
    virtual void set_threads(int count) = 0;
    virtual int take_up_threads() = 0;
    virtual void release_threads() = 0;
    virtual int max_threads() const = 0;
    // Whether the style plays with the endgame tables set (strong/tablebases/).
    virtual bool uses_tablebases() const { return false; }
    // Whether the style plays Chess960 (castling with kings and rooks on any files).
    virtual bool plays_chess960() const { return false; }
    // Whether the style plays the levels a request asks for (search_request::strength).
    virtual bool plays_levels() const { return false; }
};

// ---- The styles there are -----------------------------------------------------------

// Adds a style to those options offer, in the order registered; the first is the
// default and the style in play until another is chosen.
void register_style(engine_style& style);
int style_count();
engine_style& style_at(int index);
// The style of that name in any case, or null.
engine_style* find_style(const char* name);
// The style in play (the Classic style while none is registered), and the change.
engine_style& current_style();
void set_current_style(engine_style& style);
// The default: the first registered.
bool is_default_style(const engine_style& style);
