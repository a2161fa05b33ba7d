// Search: perft, the transposition table, move ordering, quiescence, NegaMax,
// iterative deepening, NegaScout, the search clock and the principal-variation
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "moves/moves.h"

// ---- Perft -------------------------------------------------------------------

// Leaves counted by Perft; the caller zeroes it first.
extern std::uint64_t perft;

// Adds the number of legal move sequences of exactly `depth` plies to `perft`,
// making and taking back every move it counts.
void Perft(int depth);

// ---- Transposition table ------------------------------------------------------------

constexpr int HASH_EXACT = 0;
constexpr int HASH_ALPHA = 1;  // value is an upper bound
constexpr int HASH_BETA = 2;   // value is a lower bound
// Returned by a probe that found nothing usable. Real scores are multiples of 100
// or mate scores, so it can never be mistaken for one.
constexpr int HASH_MISS = 12666;

struct hash_entry {
    std::uint32_t key;
    std::int32_t depth;
    std::int32_t flag;
    std::int32_t value;  // from the view of the side to move; mates counted from this node
    move_rec best;       // room for a best move, which nothing keeps
};

// The table's size is set in megabytes of 1,000,000 bytes, the unit of the UCI
// option "Hash": a table of M megabytes holds M * 1,000,000 / 44 entries. The
// default, 220 MB, is exactly the 5,000,000 entries every search of the version-1
// xboard loop and the benchmark uses.
constexpr std::size_t HASH_MEGABYTE = 1000000;
constexpr int DEFAULT_HASH_MEGABYTES = 220;
constexpr int MIN_HASH_MEGABYTES = 1;
constexpr int MAX_HASH_MEGABYTES = 65536;
constexpr std::uint32_t DEFAULT_HASH_ENTRIES = 5000000;
static_assert(DEFAULT_HASH_MEGABYTES * HASH_MEGABYTE / sizeof(hash_entry) == DEFAULT_HASH_ENTRIES);

// hash_table[0 .. hash_table_entries - 1], zero-filled when made and touched only
// as the search uses it; hash_slot_multiplier is 2^64 / hash_table_entries rounded
// up (modulo 2^64), the reciprocal hash_slot divides by. All three change together,
// only by resize_hash_table. Entries survive searches, games and "new": only
// clear_hash_table and a resize empty them.
extern hash_entry* hash_table;
extern std::uint32_t hash_table_entries;
extern std::uint64_t hash_slot_multiplier;

// The slot of a hash: its remainder by hash_table_entries as a signed number, made
// non-negative (a hash and its negation share a slot). The remainder of the
// magnitude is taken by multiplying with the reciprocal, exact for every 32-bit
// magnitude and divisor.
inline int hash_slot(std::uint32_t key) {
    const std::uint32_t magnitude = static_cast<std::int32_t>(key) < 0 ? 0u - key : key;
    const std::uint64_t fraction = hash_slot_multiplier * magnitude;
    return static_cast<int>((static_cast<unsigned __int128>(fraction) * hash_table_entries) >> 64);
}

// Replaces the table by an empty one of `megabytes` (clamped to MIN_HASH_MEGABYTES ..
// MAX_HASH_MEGABYTES), freeing the old one's memory. False when the memory cannot be
// had (more than the system has available, counting the old table's resident pages
// as freed, or refused): the previous table then stays as it was, entries and all.
bool resize_hash_table(int megabytes);
// The table's size in megabytes, as resize_hash_table was last given it.
int hash_table_megabytes();
// Empties every entry: a search after it searches what it would in a fresh process.
// The memory goes back to the system until the search writes it again.
void clear_hash_table();
// How full the table is, in entries per thousand, counted over its first thousand
// slots (positions spread evenly over the slots).
int hash_full_permille();

// Makes the pages of the table's bytes [from, to) resident (to clamped to
// hash_table_bytes), so that no timed search pays for the first touch of its pages (the
// table is otherwise touched only as searches use it). Nothing the table holds changes.
void touch_hash_table(std::size_t from, std::size_t to);
// The size of the table's memory in bytes: what touch_hash_table walks.
std::size_t hash_table_bytes();

// Whether the entry of the current position answers a search of `depth` plies in
// the window (alpha, beta), and with what value: its exact value, alpha for an upper
// bound at or below alpha, beta for a lower bound at or above beta.
bool probe_hash(int depth, int alpha, int beta, int& value);
// probe_hash's value, or HASH_MISS.
int ProbeHash(int depth, int alpha, int beta);
void RecordHash(int depth, int value, int flag);

// Starts reading the slot the position after `move` will probe, without making it.
inline void prefetch_slot_after(const move_rec& move) { __builtin_prefetch(&hash_table[hash_slot(hash_after(move))]); }

// ---- Scores -------------------------------------------------------------------------

// A side checkmated at ply p scores -(MATE_SCORE - p): a shorter mate is worth more
// to the winner, and a checkmated root scores -MATE_SCORE.
constexpr int MATE_SCORE = 100000;
// Scores beyond this are mates; no material balance comes near it.
constexpr int MATE_THRESHOLD = MATE_SCORE - 1000;
// The moves to the mate a score announces, as interfaces show it: N when the side
// to move mates with its N-th move, -N when it is mated after N moves of its own
// (a side mated at ply p scores -(MATE_SCORE - p)), 0 for a score that is no mate
// (or a checkmated root's, whose mate is over).
inline int mate_moves(int score) {
    if (score > MATE_THRESHOLD) return (MATE_SCORE - score + 1) / 2;
    if (score < -MATE_THRESHOLD) return -((MATE_SCORE + score) / 2);
    return 0;
}

// The root window a purely material search would use. Mate scores lie far outside
// it, but so can the material of a set-up position (fifteen queens), so the
// deepening ends on a proved mate score, beyond MATE_THRESHOLD, instead.
constexpr int ROOT_WINDOW = 10000;
// The window of every root search: wide enough for mate scores to reach the root.
constexpr int ROOT_BOUND = MATE_SCORE + 1;

// ---- Move ordering --------------------------------------------------------------------

// Set before each iteration; stays set while the search is on the leftmost path of
// the previous iteration's principal variation.
extern std::int16_t follow_pv;
constexpr int PV_BONUS = 11000;

// Marks the first move of this ply equal to pv[0][ply] with PV_BONUS.
void sort_pv();
// Brings the best-scored move of moves[from .. end) to slot `from`, the earliest
// winning ties, by one unstable exchange; sort does it for the game's ply.
void select_best(move_rec* moves, int from, int end);
void sort(int from);

// ---- Principal-variation table -----------------------------------------------------

// Row p holds the best line from ply p in pv[p][p] .. pv[p][pv_length[p] - 1];
// pv[0][0] is the move to play. A record with from and to 0 is no move.
inline bool no_move(const move_rec& move) { return move.from == 0 && move.to == 0; }
extern move_rec pv[MAX_PLY][MAX_PLY];
extern std::int32_t pv_length[MAX_PLY];
// Whether the line has no room for another move: the ply tables and the move history
// each keep a slot in hand, and a search this deep scores the position as it stands.
inline bool line_is_full() { return ply > MAX_PLY - 2 || hply > MOVE_HISTORY_SIZE - 2; }
// The score of pv[0][0] as the root search last recorded it: a root search sets it
// whenever a root move raises alpha, so that a search cut off inside a depth can
// still tell what the move it plays is worth (at least).
extern std::int32_t root_score;
// The root move the search is in, and how many root moves it has entered at this
// depth's line (its number among them); no move and 0 outside a search.
extern move_rec root_move_now;
extern int root_move_number;

void clear_pv();

// Move m raised alpha at ply p: it heads row p, followed by the child's line.
inline void record_pv(int p, const move_rec& m) {
    pv[p][p] = m;
    for (int j = p + 1; j < pv_length[p + 1]; ++j) pv[p][j] = pv[p + 1][j];
    pv_length[p] = pv_length[p + 1];
}

// ---- Search clock and abort ------------------------------------------------------------

extern std::uint64_t nodes;       // counted since the search started
extern std::int64_t start_time;   // whole seconds
extern std::int64_t stop_time;    // whole seconds
extern std::int16_t done;         // 1 once the search has been abandoned for time

// Thrown by terminate() past the deadline, caught by think(). The search frames it
// passes through hold nothing that needs unwinding.
struct search_timeout {};

std::int64_t getTime();
// Past the deadline: sets done and leaves the search; otherwise returns at once.
void terminate();

// ---- Limits in nodes and milliseconds ----------------------------------------------

// A search of the UCI or the protocol-2 loop ends at a node count, at a deadline in
// milliseconds, or when input that arrives asks it to. The clock test polls these
// whenever the node count reaches next_poll, which is NO_POLL outside such a search,
// so that no other search ever polls.
constexpr std::uint64_t NO_POLL = UINT64_MAX;
constexpr std::uint64_t NO_NODE_LIMIT = UINT64_MAX;
constexpr std::int64_t NO_TIME_LIMIT = INT64_MAX;
// Nodes between two polls: at most the longest interval (a fraction of a millisecond
// of an ordinary search), fewer where nodes are slow (a crowded capture search, a
// sanitizer build), so that the polls stay about a quarter of a millisecond apart.
constexpr std::uint64_t LONGEST_POLL_INTERVAL = 512;
constexpr std::uint64_t SHORTEST_POLL_INTERVAL = 8;

extern std::uint64_t next_poll;
extern std::uint64_t node_limit;          // the search ends once nodes reaches it
extern std::int64_t search_started_ms;    // milliseconds() when the search started
extern std::int64_t stop_limit_ms;        // the search ends this long after it started
// Asked at every poll whether input that has arrived ends the search; may be null.
extern bool (*input_ends_search)();

// A steady clock in milliseconds, and in microseconds.
std::int64_t milliseconds();
std::int64_t microseconds();

// The spacing of a search's polls: every `interval` nodes, halved when polls come far
// apart (slow nodes) and doubled when they come close together, so that they stay
// about a quarter of a millisecond apart; never past the node limit.
struct poll_pacing {
    std::uint64_t interval = LONGEST_POLL_INTERVAL;
    std::int64_t last_poll_us = 0;
    // The node count of a new search's first poll, `first_interval` nodes on.
    std::uint64_t arm(std::uint64_t first_interval, std::uint64_t limit);
    // The node count of the poll after one at `now_us` that found the search to go on.
    std::uint64_t next(std::uint64_t searched, std::uint64_t limit, std::int64_t now_us);
};
// Sets next_poll for a search about to start under the limits above, the first poll
// `first_interval` nodes on (within the intervals above): fewer where the first nodes
// may be slow, such as in a table whose pages are still to be touched.
void arm_search_limits(std::uint64_t first_interval = LONGEST_POLL_INTERVAL);
// Past a limit, or asked to by the input: sets done and leaves the search like a
// time-out; otherwise sets the next poll.
void poll_search();

// Counts a node. Under the version-1 xboard loop it looks at the clock only while bit
// 12 of the count is set; under the UCI and protocol-2 loops it polls every few
// hundred nodes.
inline void clock_test() {
    if ((++nodes & 4096) != 0 && mode == MODE_COMMAND_LOOP) terminate();
    else if (nodes >= next_poll) poll_search();
}

// ---- Several principal variations (MultiPV) -----------------------------------------

// The deepening can report the best few root moves at each depth, each with its own
// line: it searches the root once for each, every search but the first with the root
// moves already reported at this depth excluded. Every root search honours the
// exclusion (and the moves a search is restricted to, below) by calling
// drop_excluded_root_moves after generating the ply-0 moves.
constexpr int MAX_MULTI_PV = 256;

// The lines the deepening reports at each depth, 1 .. MAX_MULTI_PV (fewer when the
// root has fewer legal moves). With 1 the deepening searches exactly as it would
// without this machinery.
extern int multi_pv;

// One root move's line: the whole of row 0 of the principal-variation table as its
// search left it (entries beyond `length` included, since the next iteration's move
// ordering follows them), and its score.
struct pv_line {
    int score;
    int length;
    move_rec moves[MAX_PLY];
};

// The lines of the last completed depth, best first: scores in order, first moves
// distinct. Only the deepening writes them.
extern pv_line pv_lines[MAX_MULTI_PV];
extern int pv_line_count;

// The first moves of the lines already searched at the depth under way; empty
// outside a multi-line search.
extern move_rec excluded_root_moves[MAX_MULTI_PV];
extern int excluded_root_move_count;

// The root moves a search may consider (UCI's "go searchmoves"), set by the Classic
// style's adapter before the search and emptied after it; while empty, every root
// move. Room for every move a position can have.
constexpr int MAX_ALLOWED_ROOT_MOVES = 256;
extern move_rec allowed_root_moves[MAX_ALLOWED_ROOT_MOVES];
extern int allowed_root_move_count;

// Whether a root move is one the search may consider and no line of this depth has
// taken yet.
inline bool root_move_searched(const move_rec& move) {
    bool allowed = allowed_root_move_count == 0;
    for (int k = 0; k < allowed_root_move_count && !allowed; ++k) allowed = same_move(move, allowed_root_moves[k]);
    for (int k = 0; k < excluded_root_move_count && allowed; ++k) allowed = !same_move(move, excluded_root_moves[k]);
    return allowed;
}

// Removes the excluded moves, and those not allowed, from the ply-0 segment of the
// move stack (first_move[1] shrinks with it). Costs nothing while no move is excluded
// and every move allowed.
inline void drop_excluded_root_moves() {
    if (excluded_root_move_count == 0 && allowed_root_move_count == 0) return;
    int kept = first_move[0];
    for (int i = first_move[0]; i < first_move[1]; ++i)
        if (root_move_searched(move_list[i])) move_list[kept++] = move_list[i];
    first_move[1] = kept;
}

// The lines of one depth, in the order searched, put best first into `ordered`:
// scores in order, equal scores as searched.
// An insertion sort of their indices, since the search allocates nothing
// (std::stable_sort asks for a buffer). Any line type with a score.
template <typename line>
void order_lines(const line* searched, int count, line* ordered) {
    int order[MAX_MULTI_PV];
    for (int k = 0; k < count; ++k) {
        int at = k;
        for (; at > 0 && searched[order[at - 1]].score < searched[k].score; --at) order[at] = order[at - 1];
        order[at] = k;
    }
    for (int k = 0; k < count; ++k) ordered[k] = searched[order[k]];
}

// Row 0 of the principal-variation table as a line with its score, and back.
pv_line pv_line_from_row(int score);
void pv_row_from_line(const pv_line& line);

// ---- Selective depth ----------------------------------------------------------------

// The deepest ply a node of the depth under way was searched at, the capture search
// included: every search notes the ply of each node it evaluates or answers from the
// table (the leaves, the deepest of its nodes), and the deepening sets it to 0 before
// each depth.
extern std::int32_t selective_depth;

inline void note_ply_reached() {
    if (ply > selective_depth) selective_depth = ply;
}

// ---- The searches ------------------------------------------------------------------

int NegaMaxQuiescent(int alpha, int beta);
int NegaMax(int depth, int alpha, int beta);
int NegaScout(int depth, int alpha, int beta);

// The settings of the Classic deepening: seconds per move (the version-1 xboard
// loop's whole-second clock) and the deepest iteration. The version-1 loop keeps its
// "st" and "sd" in them; every other search has them set from its request.
extern std::int32_t max_time;
extern std::int32_t max_depth;

// The Classic iterative deepening within max_depth and max_time; leaves the last
// root move that raised alpha in pv[0][0] (from and to 0 when there is none) and the
// position as it found it. Prints the xboard search line after each completed depth. With multi_pv
// above 1, pv[0][0] is the best line's move: that of pv_lines[0], or of the first
// line of a depth cut off later.
void think();

// Whether a search of `depth` plies has proved the mate its score announces: a mate
// that only the table vouches for does not end the deepening.
bool mate_proved(int score, int depth);

// The mates whose proof ends the deepening. 0, for every search but UCI's "go mate N":
// any. N: only a mate in at most N moves for the side to move (mate_moves 1 .. N); any
// other score lets the deepening go on to its limits. Set from the request by the
// Classic style's adapter (search/classic_style.cpp) and put back to 0 after it.
extern int wanted_mate_moves;

// Whether a depth whose best line scores `score` ends the deepening by a proved mate.
bool mate_ends_deepening(int score, int depth);
// The same for a search that wants the mates `wanted_mate` says (as wanted_mate_moves).
bool mate_ends_search(int score, int depth, int wanted_mate);

// Called after each completed depth with its best line's score (pv_lines holds
// them all); the deepening goes on only while it returns true (and no mate that ends
// it has been proved).
using iteration_report = bool (*)(int depth, int score);
// think with another report after each depth.
void deepen(iteration_report after_iteration);

// After think: the move the search vouches for. pv[0][0] when a root move was
// recorded; otherwise the first legal move in the order the search tries its moves
// (the ply-0 list is generated afresh, cut to the allowed root moves and reordered to
// find it); no move (from and to 0) only when the side to move has no legal move (none
// allowed). Leaves ply at 0.
move_rec move_to_play();
