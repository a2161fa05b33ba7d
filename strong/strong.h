// The Strong style: an evaluation and a search of its own, an optional layer over
// the classic engine. It shares the position and its move machinery (generators,
// make and take back, attack detection), the clock and the interfaces' reports;
// what is its own is here:
//   evaluation.cpp      material, piece squares, mobility, king safety, the pieces' terms
//   pawn_structure.cpp  passed, doubled and isolated pawns
//   endgame.cpp         drawn material, the lone king driven to the edge
//   squares.h           ranks, files and the king's distance between squares
//   weights.cpp         the evaluation's values
//   exchange.cpp        the static exchange of a capture
//   search_thread.h     everything one search thread owns, and its searches:
//     draw_rules.cpp      repetition and the fifty-move rule along the searched line
//     move_order.cpp      the table move, captures, killers and history
//     search.cpp          the principal-variation search and its pruning
//     quiescence.cpp      the capture search
//     check_evasions.h    the moves of a side in check that could end the check
//     table_entries.h     the table's entries as both searches read and write them
//     root.cpp            one iteration of the deepening, in an aspiration window
//     deepening.cpp       one thread's iterative deepening
//   threads.cpp         the threads of a search (Lazy SMP), its limits and its result
//   clock_plan.h        the limits a clock gives a search, and the judgement of its depths
//   strong_style.cpp    the style behind the interface every style offers (search/style.h)
//   table.h             the transposition table the threads share
//   table_audit.h       a count of the table's false hits, in a build made to measure them
//   network/            the network evaluation: its file, weights, accumulators and output
//   tablebases/         the Syzygy endgame tables: the root's moves, the search's probe
//   tuning/             rookery-tune, which fits the weights to the results of games
#pragma once

#include <cstdint>

#include "moves/position_moves.h"

namespace strong {

// ---- Evaluation -----------------------------------------------------------------

// A value in the middlegame and in the endgame; the position's phase blends them.
struct phase_score {
    int middlegame = 0;
    int endgame = 0;
};

// Adds a term to a total so many times, in both phases.
inline void add(phase_score& total, const phase_score& term, int times) {
    total.middlegame += term.middlegame * times;
    total.endgame += term.endgame * times;
}

// Piece kinds as the evaluation indexes them.
enum piece_kind : int { PAWN_KIND, KNIGHT_KIND, BISHOP_KIND, ROOK_KIND, QUEEN_KIND, KING_KIND, KIND_COUNT };

// The kind of a signed piece code (never EMPTY or OFFBOARD).
int kind_of(int code);

// Every value the evaluation uses, in centipawns. A plain aggregate of phase_score
// and int fields (the tuner walks it as one array of ints).
struct evaluation_weights {
    phase_score material[KIND_COUNT];
    // Piece-square values as the sum of a rank part (counted from the owner's side)
    // and a file part (a/h, b/g, c/f, d/e).
    phase_score rank[KIND_COUNT][8];
    phase_score file[KIND_COUNT][4];
    // Mobility: per square a piece reaches that no enemy pawn guards.
    phase_score mobility[KIND_COUNT];
    phase_score attacked_by_pawn;  // a piece other than a pawn or king
    phase_score outpost;           // a knight or bishop a pawn guards on the 4th to 6th rank
    phase_score bishop_pair;
    phase_score rook_open_file;
    phase_score rook_half_open_file;
    // Pawn structure.
    phase_score passed_pawn[8];       // by rank from the owner's side
    phase_score passed_pawn_free;     // per rank, when no piece stands in its way
    phase_score passed_pawn_king_distance;  // per square the enemy king is further from the queening square than its own
    phase_score doubled_pawn;
    phase_score isolated_pawn;
    // King safety: own pawns in front of the king (one and two ranks ahead), and
    // the weight of each enemy piece's attacks on the squares around the king,
    // whose sum squared, over 64, is the danger (middlegame only).
    phase_score king_shield[2];
    int king_attack[KIND_COUNT];
    int king_danger_limit;
    phase_score tempo;
};

extern evaluation_weights weights;

// Derives the piece-square tables from the weights; every search does it before its
// threads start, and the tuner after every change.
void prepare_evaluation();

// The pawns' terms (white minus black), with the files of each colour's pawns for
// the rooks' terms; part of evaluate.
struct pawn_files {
    std::uint8_t count[2][8];
};

// What a pawn structure comes to by itself: its score (White's view), the pawns on
// each file, and the passed pawns of each colour (at most one a file: the most
// advanced, which no own pawn stands ahead of).
struct pawn_entry {
    std::uint32_t key;
    bool used;
    phase_score score;
    pawn_files files;
    std::uint8_t passed_count[2];
    std::uint8_t passed[2][8];
};

// The pawn structures a search thread has worked out, by the pawns' own hash, so
// that the many positions of a search that share a structure work it out once.
struct pawn_cache {
    static constexpr int ENTRIES = 1 << 14;
    pawn_entry entries[ENTRIES];
    // Forgets every structure: after a change of the weights.
    void clear();
};

// Whole scores a search thread has worked out, by the position's 64-bit key, so that
// a position the search reaches again by another order of moves is scored once.
// Every search starts a generation of its own, and an entry answers only in the
// generation that wrote it: no score of an earlier search, made under other weights
// perhaps, is ever taken for one of this search.
struct score_cache {
    static constexpr int ENTRIES = 1 << 16;
    struct entry {
        std::uint64_t key = 0;
        std::uint32_t generation = 0;  // 0: never written
        std::int32_t score = 0;
    };
    entry entries[ENTRIES];
    std::uint32_t generation = 1;
    // Entries written before no longer answer.
    void new_generation();
};

// The static score of the position from the view of the side to move.
int evaluate(const position& pos, pawn_cache& pawn_structures);
// The same, taken from the cache when this generation has scored the position.
int evaluate(const position& pos, pawn_cache& pawn_structures, score_cache& scores);

// `pawn_key` is the pawns' share of the position's hash (the piece keys of its pawns),
// which evaluate gathers as it walks the pieces.
phase_score pawn_structure(const position& pos, std::uint32_t pawn_key, pawn_cache& cache, pawn_files& files);

// K v K, K+N v K, K+B v K: no sequence of moves can mate.
bool insufficient_material(const position& pos);

// The pieces of each kind each colour has.
struct material_count {
    int pieces[2][KIND_COUNT];
};

// How much of the evaluation `score` (White's view) keeps, in 64ths, judged from the
// material of the side it favours: 0 when that side cannot mate at all (no pawn and
// at most a minor piece), less when its lead is no more than a minor piece and no
// pawn backs it, or it has only two knights.
int material_scale(const material_count& material, int score);

// Extra score for the side with mating material against a bare king: that king
// driven to the edge (to a corner of the bishop's colour with bishop and knight),
// its own king brought close. 0 in every other position. White's view.
int lone_king_score(const position& pos, const material_count& material);

// The material a capture wins (or loses, when negative) once every recapture on its
// square has been played out in the cheapest order, before it is made.
int exchange_value(const position& pos, const move_rec& move);
// Whether exchange_value(pos, move) >= threshold, found with no more of the exchange
// played out than the answer needs.
bool exchange_at_least(const position& pos, const move_rec& move, int threshold);

}  // namespace strong
