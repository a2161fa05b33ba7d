// "genfens N seed S book B|None": openings for a framework's data generation. Each
// is a position of the book (or the start position) with a few random legal moves
// played on it, kept when the side to move has a legal move and a shallow search of
// the Strong style finds neither side far ahead. The same seed gives the same
// positions.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/common/engine_settings.h"
#include "frontend/common/root_moves.h"
#include "frontend/common/time_plan.h"
#include "frontend/tools/tools.h"
#include "moves/moves.h"
#include "search/search.h"

namespace {

// Random plies played on the start position, and on a book's position (which is an
// opening already): the first number or one more.
constexpr int PLIES_FROM_START = 8;
constexpr int PLIES_FROM_BOOK = 4;
// The search that judges a position, and the score beyond which one side is too far
// ahead for an opening.
constexpr int JUDGING_DEPTH = 4;
constexpr int LOPSIDED_SCORE = 300;
constexpr int JUDGING_HASH_MEGABYTES = 4;
// Tries for one opening before the book is given up on.
constexpr int MAX_TRIES = 10000;
constexpr int MAX_OPENINGS = 999999999;

// A whole 64-bit seed, and the same sequence for it on every machine.
struct random_source {
    std::uint64_t state;
    std::uint64_t next() { return next_splitmix64(state); }
    // A number in [0, count), count > 0.
    int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }
};

int genfens_error(const std::string& message) {
    std::fprintf(stderr, "rookery genfens: %s\n", message.c_str());
    std::fputs("usage: rookery \"genfens N seed S book FILE|None\"\n", stderr);
    return 2;
}

bool all_digits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A decimal seed, optionally signed, of at most 20 digits, taken modulo 2^64.
bool read_seed(const std::string& text, std::uint64_t& seed) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (!all_digits(digits) || digits.size() > 20) return false;
    seed = 0;
    for (const char c : digits) seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
    if (negative) seed = 0 - seed;
    return true;
}

// A book line as FEN: its first four fields, then the clocks as the line gives them
// (two numbers, or EPD's "hmvc N;" and "fmvn N;"), "0 1" where it gives none. Empty
// for a line without four fields or without "w" or "b" for the side to move.
std::string fen_of_book_line(const std::string& line) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 4 || (words[1] != "w" && words[1] != "b")) return "";
    std::string half_moves = "0";
    std::string full_moves = "1";
    if (words.size() >= 6 && all_digits(words[4]) && all_digits(words[5])) {
        half_moves = words[4];
        full_moves = words[5];
    } else {
        for (std::size_t i = 4; i + 1 < words.size(); ++i) {
            std::string value = words[i + 1];
            if (!value.empty() && value.back() == ';') value.pop_back();
            if (!all_digits(value) || value.size() > 9) continue;
            if (words[i] == "hmvc") half_moves = value;
            if (words[i] == "fmvn") full_moves = value;
        }
    }
    return words[0] + " " + words[1] + " " + words[2] + " " + words[3] + " " + half_moves + " " + full_moves;
}

// The book's lines that are not blank; false when it cannot be read or holds none.
bool read_book(const std::string& path, std::vector<std::string>& lines, std::string& why) {
    std::ifstream file(path);
    if (!file) {
        why = "cannot open the book " + path;
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    }
    if (file.bad()) {
        why = "cannot read the book " + path;
        return false;
    }
    if (lines.empty()) {
        why = "the book " + path + " holds no position";
        return false;
    }
    return true;
}

// Plays `plies` random legal moves on the position; false when a position on the way
// has no legal move.
bool play_random_moves(int plies, random_source& random) {
    std::vector<move_rec> legal;
    for (int played = 0; played < plies; ++played) {
        refresh_root_moves();
        legal.clear();
        for (int i = first_move[0]; i < first_move[1]; ++i) {
            if (!make_move(move_list[i])) continue;
            take_back();
            legal.push_back(move_list[i]);
        }
        if (legal.empty()) return false;
        make_move(legal[static_cast<std::size_t>(random.below(static_cast<int>(legal.size())))]);
        ply = 0;
        if (side == WHITE) ++full_move_number;
    }
    forget_history();
    return true;
}

// One try from `start`: the opening's FEN, or empty when the try failed.
std::string try_opening(const std::string& start, int plies, random_source& random) {
    const int played = plies + random.below(2);
    if (start.empty() || !read_playable_position(start.c_str())) return "";
    if (full_move_number < 1) full_move_number = 1;
    if (!play_random_moves(played, random)) return "";
    refresh_root_moves();
    if (!has_legal_move()) return "";
    const std::string fen = position_fen();
    empty_table();
    search_under_plan({JUDGING_DEPTH, NO_NODE_LIMIT, NO_TIME_LIMIT, NO_TIME_LIMIT});
    const int score = last_result.lines[0].score;
    if (score > LOPSIDED_SCORE || score < -LOPSIDED_SCORE) return "";
    return fen;
}

}  // namespace

int genfens_main(const std::vector<std::string>& words) {
    if (words.size() < 6 || words[0] != "genfens" || words[2] != "seed" || words[4] != "book")
        return genfens_error("expected genfens N seed S book FILE|None");
    if (words.size() > 6) return genfens_error("unexpected \"" + words[6] + "\" after the book");
    if (!all_digits(words[1]) || words[1].size() > 9 || std::atoi(words[1].c_str()) > MAX_OPENINGS)
        return genfens_error("N must be a number of openings from 0 to 999999999");
    const int wanted = std::atoi(words[1].c_str());
    random_source random{0};
    if (!read_seed(words[3], random.state)) return genfens_error("the seed must be a whole number");

    std::string book_name = words[5];
    for (char& c : book_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool from_book = book_name != "none";
    std::vector<std::string> book;
    if (from_book) {
        std::string why;
        if (!read_book(words[5], book, why)) {
            std::fprintf(stderr, "rookery genfens: %s\n", why.c_str());
            return 1;
        }
    }

    mode = MODE_BENCHMARK;
    if (!choose_style_named("Strong")) return genfens_error("no Strong style in this program");
    if (!resize_table(JUDGING_HASH_MEGABYTES)) {
        std::fputs("rookery genfens: no memory for the table\n", stderr);
        return 1;
    }
    for (int made = 0; made < wanted; ++made) {
        std::string fen;
        for (int tries = 0; fen.empty() && tries < MAX_TRIES; ++tries) {
            if (from_book) {
                const std::string& line = book[static_cast<std::size_t>(random.below(static_cast<int>(book.size())))];
                fen = try_opening(fen_of_book_line(line), PLIES_FROM_BOOK, random);
            } else {
                fen = try_opening(START_FEN, PLIES_FROM_START, random);
            }
        }
        if (fen.empty()) {
            std::fprintf(stderr, "rookery genfens: no opening found in %d tries from the book %s\n", MAX_TRIES,
                         words[5].c_str());
            return 1;
        }
        std::printf("info string genfens %s\n", fen.c_str());
    }
    return 0;
}
