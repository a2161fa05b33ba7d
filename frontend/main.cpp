// The program entry. With no arguments it speaks xboard on standard input and
// output; the subcommands are the developers' tools.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/util.h"
#include "position/data.h"
#include "frontend/common/input.h"
#include "frontend/frontend.h"
#include "frontend/tools/tools.h"
#include "search/search.h"
#include "search/style.h"
#include "styles/styles.h"

namespace {

const char usage_text[] =
    "usage: rookery [--style STYLE] [COMMAND]\n"
    "       rookery                      play over the xboard protocol (or UCI, after \"uci\") on stdin/stdout\n"
    "       rookery perft DEPTH [FEN]    count the leaves below each root move (depth 1 to 30)\n"
    "       rookery perft960 DEPTH FEN   the same for a Chess960 position (X-FEN or Shredder-FEN castling)\n"
    "       rookery perft-suite          check move generation against 126 known positions\n"
    "       rookery bench                the engine bench (OpenBench's): 14 positions to depth 11, Strong style\n"
    "       rookery bench DEPTH          the middlegame benchmark: one middlegame to DEPTH (1 to 31), the style given\n"
    "       rookery genfens N seed S book FILE|None\n"
    "                                    N openings a few random moves from the book or the start\n"
    "       rookery --help               show this text\n"
    "       --style classic|strong       the playing style (default classic), before any command;\n"
    "                                    with it, \"bench\" alone is the middlegame benchmark to depth 10\n"
    "Training positions from self-play come from a program of their own: rookery-datagen --help\n";

int usage_error() {
    std::fputs(usage_text, stderr);
    return 2;
}

// A whole decimal number within [low, high], or -1.
int parse_bounded(const char* text, int low, int high) {
    if (*text == '\0' || std::strlen(text) > 9) return -1;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return -1;
    const int value = std::atoi(text);
    return value >= low && value <= high ? value : -1;
}

int perft_command(int argc, char** argv) {
    const int depth = argc >= 3 ? parse_bounded(argv[2], 1, 30) : -1;
    if (depth < 0) {
        std::fprintf(stderr, "rookery perft: the depth must be a number from 1 to 30\n");
        return 2;
    }
    std::string fen = START_FEN;
    if (argc > 3) {
        fen = argv[3];
        for (int i = 4; i < argc; ++i) fen += std::string(" ") + argv[i];
    }
    mode = MODE_PERFT;
    chess960 = std::strcmp(argv[1], "perft960") == 0;
    if (!read_playable_position(fen.c_str())) {
        std::fprintf(stderr, "rookery perft: illegal position: %s\n", fen.c_str());
        return 2;
    }
    perft_divide(depth);
    return 0;
}

// Whether an argument holds nothing but blanks, or nothing at all.
bool is_blank_argument(const char* argument) {
    for (const char* c = argument; *c != '\0'; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    init_hash();
    register_styles();
    // An empty or blank argument counts as absent: launchers pass one where the
    // engine's command ends in a blank, or where a tournament tool has an empty
    // option to give.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !is_blank_argument(argv[i])) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    // "--style NAME" comes before any command word.
    bool style_given = false;
    if (arguments.size() > 2 && std::strcmp(arguments[1], "--style") == 0) {
        engine_style* chosen = arguments[2] == nullptr ? nullptr : find_style(arguments[2]);
        if (chosen == nullptr) return usage_error();
        set_current_style(*chosen);
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
        style_given = true;
    }
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    if (argc == 1) {
        x_main();
        return 0;
    }
    const std::string command = argv[1];
    if (command == "--help" && argc == 2) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (command == "perft" || (command == "perft960" && argc > 3)) return perft_command(argc, argv);
    if (command == "perft-suite" && argc == 2) {
        return perft_main(perft_suite_rows, perft_suite_size) == 0 ? 0 : 1;
    }
    // Testing frameworks run "bench" alone and read its last line.
    if (command == "bench" && argc == 2 && !style_given) return suite_bench();
    if (command == "bench" && argc <= 3) {
        const int depth = argc == 3 ? parse_bounded(argv[2], 1, 31) : 10;
        if (depth < 0) return usage_error();
        it_main(depth);
        return 0;
    }
    // Frameworks pass "genfens ..." as one argument, followed by "quit".
    if (first_word(command) == "genfens") {
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i)
            for (const std::string& word : words_of(argv[i])) words.push_back(word);
        if (words.size() > 1 && words.back() == "quit") words.pop_back();
        return genfens_main(words);
    }
    return usage_error();
}
