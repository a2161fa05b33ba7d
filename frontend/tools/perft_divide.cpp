// The perft divide other engines print: one line per legal root move in generation
// order with the leaves below it, then the total.
#include <cinttypes>
#include <cstdio>

#include "display/util.h"
#include "frontend/tools/tools.h"
#include "search/search.h"

void perft_divide(int depth) {
    std::uint64_t total = 0;
    char text[6];
    ply = 0;
    generate_moves();
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!make_move(move_list[i])) continue;
        perft = 0;
        if (depth == 1) perft = 1;
        else Perft(depth - 1);
        take_back();
        text[4] = '\0';
        move_text(move_list[i], true, text);
        std::printf("%s: %" PRIu64 "\n", text, perft);
        total += perft;
    }
    std::printf("\nNodes searched: %" PRIu64 "\n", total);
}
