// rookery-datagen: self-play games of the Strong style written out as training
// positions. Its parts:
//   positions_file.cpp  the file's header and records: encoding, checking, reading
//   game.cpp            one game: its opening, its moves, its records
//   adjudication.cpp    a game won or drawn by the searches' scores
//   workers.cpp         the worker processes and the parent that writes their games in order
//   datagen.cpp         the options, the summary of a file and the program's entry
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "position/position.h"

namespace datagen {

// ---- The training-positions file ------------------------------------------------
// A 16-byte header ("RKPOS\0\0\0", version, record size), then 32-byte records, all
// integers little-endian. A file may end in a partial record, which readers ignore.

constexpr char FILE_MAGIC[8] = {'R', 'K', 'P', 'O', 'S', 0, 0, 0};
constexpr std::uint32_t FILE_VERSION = 1;
constexpr std::size_t HEADER_BYTES = 16;
constexpr std::size_t RECORD_BYTES = 32;

constexpr std::uint8_t BLACK_WON = 0;
constexpr std::uint8_t DRAWN = 1;
constexpr std::uint8_t WHITE_WON = 2;

// One kept position, as the file holds it.
struct record {
    unsigned char bytes[RECORD_BYTES];
};

// The header's 16 bytes.
void write_header(unsigned char (&header)[HEADER_BYTES]);
bool header_is_valid(const unsigned char* header);

// The position as it stands (board, side to move, clocks) with its score from
// White's view (clamped to +-32000) and the game's result, which the game fills in
// once it is over (set_result).
record encode(const position& pos, int white_score);
void set_result(record& kept, std::uint8_t result);

// A record read back. Fields as the format gives them.
struct decoded_record {
    // Piece nibble (colour * 8 + kind) by square a1 = 0 .. h8 = 63, or -1 for empty.
    int squares[64];
    int score;
    int result;
    int side_to_move;
    int half_move_clock;
    int full_move_number;
    int reserved;
};
decoded_record decode(const record& kept);

// Why a decoded record could not come from a legal game position, or empty: a king
// of each colour, at most 16 pieces a side, no pawn on the first or last rank, no
// nibble that names no piece, the result, side and reserved byte in range, the
// unused nibbles zero.
std::string record_fault(const record& kept);

// ---- The games ----------------------------------------------------------------------

struct settings {
    std::string output;
    int workers = 1;
    std::uint64_t games = 0;      // 0: no limit
    std::uint64_t positions = 0;  // 0: no limit
    std::uint64_t nodes = 5000;
    std::uint64_t seed = 1;
    int random_plies = 8;
    bool random_plies_given = false;
    std::string book;
    int hash_megabytes = 16;
};

// The adjudication's values.
constexpr int WIN_SCORE = 1000;       // centipawns, for the same side
constexpr int WIN_PLIES = 4;          // consecutive plies
constexpr int DRAW_SCORE = 10;        // within +- this
constexpr int DRAW_PLIES = 10;        // consecutive plies
constexpr int DRAW_AFTER_PLY = 80;    // only past this ply of the game
constexpr int LONGEST_GAME = 400;     // plies, then a draw
// An opening a short search scores beyond this either way is drawn again.
constexpr int LOPSIDED_OPENING = 300;
constexpr int OPENING_DEPTH = 4;

// The adjudication of a game, fed each search's score from White's view in the order
// of the game's plies (so that consecutive scores come from both sides' searches).
struct adjudication {
    int white_ahead = 0;  // consecutive plies at WIN_SCORE or more for White
    int black_ahead = 0;  // the same for Black
    int level = 0;        // consecutive plies within DRAW_SCORE of even
    // The result once a search's move is played, `game_ply` plies from the opening's
    // start (random plies included), the search having scored `white_score`:
    // WHITE_WON, DRAWN, BLACK_WON, or -1 while the game goes on.
    int after(int white_score, int game_ply);
};

// A game played: its number, its result and its kept positions, the result in each.
struct game_record {
    std::uint64_t number = 0;
    std::uint8_t result = DRAWN;
    std::vector<record> positions;
};

// Made once per worker before its first game: the style, the table, the book.
// False, with a message on standard error, when it cannot be.
bool prepare_player(const settings& chosen, const std::vector<std::string>& book_fens);
// Game number `number` of the run: the same game for the same settings and number,
// whichever worker plays it and whatever it played before.
game_record play_game(const settings& chosen, const std::vector<std::string>& book_fens, std::uint64_t number);

// The book's positions as FEN (first four fields and the clocks, "0 1" where the
// line has none), blank lines skipped; false with `why` when it cannot be read or
// holds none.
bool read_book(const std::string& path, std::vector<std::string>& fens, std::string& why);

// ---- The run ------------------------------------------------------------------------

// Plays the games in worker processes and writes them to `output` (opened for
// appending past its header, at a record boundary), in game order, until the limits
// or an interrupt. Returns the exit status.
int run(const settings& chosen, const std::vector<std::string>& book_fens, std::FILE* output);

}  // namespace datagen
