// One self-play game of the Strong style: its opening, drawn from a random source of
// its own number, then every move searched under the node budget from a fresh search
// state, until the rules or the adjudication end it; the quiet positions kept.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/common/engine_settings.h"
#include "frontend/common/time_plan.h"
#include "moves/moves.h"
#include "position/data.h"
#include "search/search.h"
#include "strong/datagen/datagen.h"
#include "strong/strong.h"
#include "strong/search_thread.h"
#include "strong/strong_style.h"
#include "styles/styles.h"

namespace datagen {

namespace {

// Tries at an opening before the last one drawn is played whatever its score (a book
// of nothing but lopsided positions still gives games), and before the worker gives
// up on random plies that never leave a legal move (a book of positions a few plies
// from mate or stalemate).
constexpr int OPENING_TRIES = 1000;
constexpr int PLAYABLE_TRIES = 100000;

// A whole 64-bit state, and the same sequence for it on every machine.
struct random_source {
    std::uint64_t state;
    std::uint64_t next() { return next_splitmix64(state); }
    // A number in [0, count), count > 0.
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(next() % count); }
};

// The source of game `number` of a run with `seed`: mixed so that neighbouring seeds
// and numbers give unrelated sequences.
random_source game_source(std::uint64_t seed, std::uint64_t number) {
    std::uint64_t mix = seed;
    const std::uint64_t first = next_splitmix64(mix);
    mix = first ^ (number * 0x9e3779b97f4a7c15ULL);
    next_splitmix64(mix);
    return {mix};
}

// The legal moves of the game's position.
int legal_moves(move_rec* out) {
    move_rec generated[MAX_MOVES_PER_PLY];
    const move_rec* end = generate_moves(game, generated);
    int count = 0;
    for (const move_rec* move = generated; move != end; ++move) {
        if (!make_move(game, *move)) continue;
        take_back(game);
        out[count++] = *move;
    }
    return count;
}

// A move of the game: made, and the position after it is the search's root.
void play(const move_rec& move) {
    make_move(game, move);
    ply = 0;
    if (side == WHITE && full_move_number < 65535) ++full_move_number;
}

// The Strong style's ordinary search of the game's position to `depth` or `budget`
// nodes, whichever comes first: the move it plays and its score (the side to move's).
move_rec search(int depth, std::uint64_t budget, int& score) {
    search_under_plan({depth, budget, NO_TIME_LIMIT, NO_TIME_LIMIT});
    const search_result& found = last_result;
    const move_rec move = found.best;
    ply = 0;
    // The last completed depth's score when its move is the one played; otherwise the
    // score the depth cut off gave the move that replaced it.
    score = found.line_count > 0 && same_move(found.lines[0].moves[0], move) ? found.lines[0].score
                                                                               : found.standing.score;
    return move;
}

// Plays `plies` random legal moves; false when a position on the way has none.
bool play_random_moves(int plies, random_source& random) {
    move_rec legal[MAX_MOVES_PER_PLY];
    for (int played = 0; played < plies; ++played) {
        const int count = legal_moves(legal);
        if (count == 0) return false;
        play(legal[random.below(static_cast<std::size_t>(count))]);
    }
    return true;
}

// Sets up the game's opening: a book position (or the start), the random plies, and
// a short search's verdict that neither side is far ahead. The game's history starts
// after the random plies.
void set_up_opening(const settings& chosen, const std::vector<std::string>& book_fens, random_source& random) {
    for (int tries = 1;; ++tries) {
        if (tries > PLAYABLE_TRIES) {
            std::fprintf(stderr, "rookery-datagen: no playable opening in %d tries\n", PLAYABLE_TRIES);
            std::_Exit(1);
        }
        const std::string& start = book_fens.empty() ? std::string(START_FEN) : book_fens[random.below(book_fens.size())];
        if (!read_playable_position(start.c_str())) continue;
        if (full_move_number < 1) full_move_number = 1;
        forget_check_state(game);
        if (!play_random_moves(chosen.random_plies, random)) continue;
        forget_history(game);
        move_rec legal[MAX_MOVES_PER_PLY];
        if (legal_moves(legal) == 0) continue;
        if (tries >= OPENING_TRIES) return;
        empty_table();
        int score = 0;
        search(OPENING_DEPTH, NO_NODE_LIMIT, score);
        if (score >= -LOPSIDED_OPENING && score <= LOPSIDED_OPENING) return;
    }
}

// The game's position occurs for the third time: counted over the positions since the
// last capture or pawn move, by their keys (which tell castling rights and en-passant
// squares apart).
bool third_occurrence() {
    const int reach = std::min(current_half_move_clock(game), static_cast<int>(hply));
    int seen = 1;
    for (int back = 2; back <= reach; back += 2)
        if (move_hist_list[hply - back].key == game.key && ++seen == 3) return true;
    return false;
}

bool is_capture(const move_rec& move) { return move.ep_capture != 0 || board[move.to]->type != EMPTY; }

}  // namespace

bool read_book(const std::string& path, std::vector<std::string>& fens, std::string& why) {
    std::ifstream file(path);
    if (!file) {
        why = "cannot open the book " + path;
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (words.size() < 4 || (words[1] != "w" && words[1] != "b")) continue;
        std::string clocks = " 0 1";
        if (words.size() >= 6 && words[4].find_first_not_of("0123456789") == std::string::npos &&
            words[5].find_first_not_of("0123456789") == std::string::npos && words[4].size() < 6 &&
            words[5].size() < 6)
            clocks = " " + words[4] + " " + words[5];
        const std::string fen = words[0] + " " + words[1] + " " + words[2] + " " + words[3] + clocks;
        move_rec legal[MAX_MOVES_PER_PLY];
        if (read_playable_position(fen.c_str()) && legal_moves(legal) > 0) fens.push_back(fen);
    }
    if (file.bad()) {
        why = "cannot read the book " + path;
        return false;
    }
    if (fens.empty()) {
        why = "the book " + path + " holds no playable position";
        return false;
    }
    return true;
}

bool prepare_player(const settings& chosen, const std::vector<std::string>&) {
    mode = MODE_BENCHMARK;
    register_styles();
    set_current_style(strong::strong_style());
    if (!resize_table(chosen.hash_megabytes)) {
        std::fprintf(stderr, "rookery-datagen: no memory for a table of %d MB\n", chosen.hash_megabytes);
        return false;
    }
    return true;
}

game_record play_game(const settings& chosen, const std::vector<std::string>& book_fens, std::uint64_t number) {
    game_record played;
    played.number = number;
    random_source random = game_source(chosen.seed, number);
    set_up_opening(chosen, book_fens, random);
    // A new game: the table, the histories, the killers and the pawn structures start
    // empty, as in a fresh process.
    empty_table();

    adjudication judge;
    int result = -1;
    move_rec legal[MAX_MOVES_PER_PLY];
    for (int game_ply = chosen.random_plies; result < 0; ++game_ply) {
        const bool checked = side_to_move_in_check(game);
        if (legal_moves(legal) == 0) {
            result = !checked ? DRAWN : side == WHITE ? BLACK_WON : WHITE_WON;
            break;
        }
        if (current_half_move_clock(game) >= 100 || third_occurrence() || strong::insufficient_material(game) ||
            game_ply >= LONGEST_GAME) {
            result = DRAWN;
            break;
        }
        int score = 0;
        const move_rec move = search(strong::MAX_DEPTH, chosen.nodes, score);
        const int white_score = side == WHITE ? score : -score;
        const bool mate = score > MATE_THRESHOLD || score < -MATE_THRESHOLD;
        if (!checked && !mate && !is_capture(move) && move.promote == 0)
            played.positions.push_back(encode(game, white_score));
        play(move);
        result = judge.after(white_score, game_ply + 1);
    }
    played.result = static_cast<std::uint8_t>(result);
    for (record& kept : played.positions) set_result(kept, played.result);
    return played;
}

}  // namespace datagen
