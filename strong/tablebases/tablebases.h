// Syzygy endgame tablebases for the Strong style, probed through the Fathom library
// (Debian's libfathom-dev), an optional layer: a build without Fathom has no tables,
// and a search without tables in use searches exactly as it would without this layer.
//   tablebases.h        the verdicts, the scores, the tables in use and the probes
//   tablebase_set.cpp   the one object that owns the tables: the folders of the path,
//                       the options that rule the probes
//   folder_check.cpp    whether a folder's tables are fit to load, or why not
//   material_probe.cpp  positions of a table's material probed, which loads the table
//   fathom_probe.cpp    our position as Fathom's bitboards: the library's only caller
//   root_choice.cpp     the root moves the tables allow, and the score they give them
//   search_probe.cpp    the win/draw/loss probe that ends a line inside the search
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moves/position_moves.h"
#include "search/search.h"

namespace strong::tablebases {

// A position's value for the side to move under perfect play, in Fathom's order. A
// cursed win is a win the fifty-move rule turns into a draw; a blessed loss the same
// for the side that would lose.
enum class verdict : int { loss = 0, blessed_loss = 1, draw = 2, cursed_win = 3, win = 4 };

// The score of a position the tables call won, from the winner's view, less the plies
// from the root (or the distance to zeroing, at the root): far above any evaluation,
// short of every mate score.
constexpr int TABLE_WIN_SCORE = 50000;
static_assert(TABLE_WIN_SCORE + 1024 < MATE_THRESHOLD, "a table win must never read as a mate");

// The most pieces (kings included) a Syzygy table holds.
constexpr int MAX_TABLE_PIECES = 7;

// ---- The tables in use (tablebase_set.cpp) ---------------------------------------

// The one owner of the tables: which folders they come from, how many pieces the
// largest holds, and the options that rule the probes. It changes only between
// searches (the front ends set the options while no search runs); the searches'
// threads read it.
class tablebase_set {
public:
    // Replaces the tables in use by those of the folders in `path`, separated by ':'
    // (an empty path, or "<empty>", for none). A folder that does not exist, holds no
    // table or holds a damaged one is left out; the engine goes on with the others, or
    // without tables. Returns what the user is told, one line each, the last saying
    // which tables are in use.
    std::vector<std::string> set_path(const std::string& path);
    const std::string& path() const { return path_; }
    // The pieces of the largest table in use; 0 when none is.
    int largest() const { return largest_; }
    int table_count() const { return table_count_; }

    // The in-search probe's least depth left (SyzygyProbeDepth).
    static constexpr int MIN_PROBE_DEPTH = 1;
    static constexpr int MAX_PROBE_DEPTH = 100;
    static constexpr int DEFAULT_PROBE_DEPTH = 1;
    int probe_depth() const { return probe_depth_; }
    void set_probe_depth(int depth);

    // Whether a win or loss the fifty-move rule would make a draw counts as a draw
    // (Syzygy50MoveRule); true by default.
    bool fifty_move_rule() const { return fifty_move_rule_; }
    void set_fifty_move_rule(bool on) { fifty_move_rule_ = on; }

private:
    std::string path_;
    int largest_ = 0;
    int table_count_ = 0;
    int probe_depth_ = DEFAULT_PROBE_DEPTH;
    bool fifty_move_rule_ = true;
};

// The tables the Strong style probes.
extern tablebase_set tables;

// Whether this build probes tables at all (it was built with Fathom).
bool built_with_tables();

// ---- The folders (folder_check.cpp) -----------------------------------------------

// What a folder of the path holds: whether it exists, its table files (.rtbw and
// .rtbz) and, when one of them is damaged, which and why.
struct folder_check {
    bool exists = false;
    int table_files = 0;
    std::vector<std::string> tables;  // their names, "KRPvKR"
    std::string damaged;
};

// Looks at every table file of the folder: its name, size and header, then has Fathom
// load the folder and probe positions of every table in a process of its own, so that
// a file that would make the library fail (it ends the program on some damaged files)
// is found there and never loaded here.
folder_check check_folder(const std::string& folder);

// Probes `positions` legal positions of the table's material (named as its files
// are, "KRPvKR"), and every fourth one's root moves when `root_moves`, which makes
// the library load the table. Works on the game's position and puts it back as it
// was (material_probe.cpp).
void probe_material(const std::string& name, int positions, bool root_moves);

// ---- Fathom (fathom_probe.cpp) -----------------------------------------------------

// The pieces on the board, kings included.
inline int piece_total(const position& pos) { return pos.piece_count[WHITE] + pos.piece_count[BLACK]; }

// Hands Fathom the folders (':'-separated) to load instead of what it held: the pieces
// of its largest table, 0 for none. No folder leaves the library as it was (it cannot
// be emptied safely), and 0: nothing is to be probed. Only tablebase_set and the
// folder check (in its child) call it.
int load_into_fathom(const std::string& folders);

// The win/draw/loss verdict of a position with no castling rights and a half-move
// clock of 0 (the only ones the tables hold) and no more pieces than the largest
// table; false when the tables do not answer. Safe from any thread.
bool probe_verdict(const position& pos, verdict& result);

// What the tables say of one root move: the verdict for the side playing it, and the
// plies (or moves, as the table counts) from the root to the next capture or pawn move
// under best play, counting `clock`, the half-move clock, against the fifty-move rule.
struct root_move_verdict {
    move_rec move;
    verdict result;
    int distance_to_zeroing;
};

// Every legal move of the position with its verdict, into `out` (room for
// MAX_MOVES_PER_PLY); the number of moves, or -1 when the tables cannot answer for
// all of them (or the position has castling rights). Not safe from several threads
// at once: the root's probe, before the search's threads start. `pos` is given back
// as it was.
int probe_root_moves(position& pos, root_move_verdict* out);

// ---- The root (root_choice.cpp) --------------------------------------------------

// The root moves the tables allow: those that keep the best verdict (a win the
// fifty-move rule allows, else a draw, else the longest loss), and among wins the
// ones nearest to zeroing, among losses the furthest; the search chooses among them.
struct root_choice {
    int count = 0;  // 0: the tables do not decide this root
    move_rec moves[MAX_ALLOWED_ROOT_MOVES];
    verdict result = verdict::draw;
    // The score the tables give the root, from the side to move's view.
    int score = 0;
    // The root moves probed: the tables' hits of the root.
    int probed = 0;
};

// The tables' choice at the root of a search of `pos` that may consider only the
// `only_count` moves `only` (UCI's searchmoves; none: every move); count 0 when the
// tables do not decide (no table in use holds the position, castling rights, a failed
// probe, or none of those moves legal). `pos` is given back as it was.
root_choice choose_root_moves(position& pos, const move_rec* only, int only_count);

// The score a line of the root shows once the tables chose its moves: the search's
// own when it proved a mate the tables agree with, else the tables'.
int shown_root_score(const root_choice& choice, int search_score);

// ---- Inside the search (search_probe.cpp) ------------------------------------------

// The tables' verdict as the side to move scores it, with the fifty-move rule as
// `tables` has it, `distance` below the winning score (plies from the root inside the
// search, the distance to zeroing at the root).
int verdict_score(verdict result, int distance);

// Whether the position at ply > 0 of a search line, `depth` plies from the leaves,
// is one the search probes: a capture or pawn move (not a null move) brought it into
// the tables in use, it has no castling rights, and the depth reaches the probe
// depth. If so and the tables answer, true with the score of its verdict.
bool probe_in_search(const position& pos, int depth, int& score);

}  // namespace strong::tablebases
