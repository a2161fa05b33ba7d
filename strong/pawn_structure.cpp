// The pawns' structure: passed pawns by rank (more when the way ahead is free and the
// own king is nearer the queening square), doubled and isolated pawns.
#include <cstring>

#include "strong/strong.h"

namespace strong {

namespace {

constexpr int NO_RANK_LOW = 8;    // no pawn on the file: above every rank
constexpr int NO_RANK_HIGH = -1;  // below every rank

inline int distance(int a, int b) {
    const int ranks = (a >> 4) > (b >> 4) ? (a >> 4) - (b >> 4) : (b >> 4) - (a >> 4);
    const int files = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
    return ranks > files ? ranks : files;
}

inline void add(phase_score& total, const phase_score& term, int times) {
    total.middlegame += term.middlegame * times;
    total.endgame += term.endgame * times;
}

}  // namespace

phase_score pawn_structure(pawn_files& files) {
    std::memset(&files, 0, sizeof files);
    // The lowest and highest rank a colour's pawns hold on each file.
    int lowest[2][8];
    int highest[2][8];
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        for (int file = 0; file < 8; ++file) {
            lowest[colour][file] = NO_RANK_LOW;
            highest[colour][file] = NO_RANK_HIGH;
        }
    }
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        const int pawn = colour == WHITE ? PAWN : -PAWN;
        for (int i = 0; i < piece_count[colour]; ++i) {
            if (pieces[colour][i].type != pawn) continue;
            const int square = pieces[colour][i].location;
            const int file = square & 7;
            const int rank = square >> 4;
            ++files.count[colour][file];
            if (rank < lowest[colour][file]) lowest[colour][file] = rank;
            if (rank > highest[colour][file]) highest[colour][file] = rank;
        }
    }

    phase_score total;
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        const int pawn = colour == WHITE ? PAWN : -PAWN;
        const int sign = colour == WHITE ? 1 : -1;
        const int enemy = 1 - colour;
        const auto& own_count = files.count[colour];
        for (int i = 0; i < piece_count[colour]; ++i) {
            if (pieces[colour][i].type != pawn) continue;
            const int square = pieces[colour][i].location;
            const int file = square & 7;
            const int rank = square >> 4;
            if (own_count[file] > 1) add(total, weights.doubled_pawn, sign);
            const bool left_empty = file == 0 || own_count[file - 1] == 0;
            const bool right_empty = file == 7 || own_count[file + 1] == 0;
            if (left_empty && right_empty) add(total, weights.isolated_pawn, sign);

            // Passed: no enemy pawn ahead on its own or a neighbouring file, and no
            // own pawn ahead of it on its file.
            bool passed = true;
            for (int f = file > 0 ? file - 1 : 0; f <= (file < 7 ? file + 1 : 7) && passed; ++f)
                passed = colour == WHITE ? highest[enemy][f] <= rank : lowest[enemy][f] >= rank;
            if (!passed) continue;
            if (colour == WHITE ? highest[colour][file] > rank : lowest[colour][file] < rank) continue;

            const int relative_rank = colour == WHITE ? rank : 7 - rank;
            add(total, weights.passed_pawn[relative_rank], sign);
            const int ahead = square + (colour == WHITE ? 16 : -16);
            if (board[ahead]->type == EMPTY) add(total, weights.passed_pawn_free, sign * relative_rank);
            const int queening = colour == WHITE ? 112 + file : file;
            const int race = distance(kings[enemy], queening) - distance(kings[colour], queening);
            add(total, weights.passed_pawn_king_distance, sign * race);
        }
    }
    return total;
}

}  // namespace strong
