// The pawns' structure: passed pawns by rank (more when the way ahead is free and the
// own king is nearer the queening square), doubled and isolated pawns. What depends
// on the pawns alone is kept in a table by the pawns' own hash, so that the many
// positions of a search that share a pawn structure work it out once.
#include <cstring>

#include "strong/squares.h"
#include "strong/strong.h"

namespace strong {

namespace {

constexpr int NO_RANK_LOW = 8;    // no pawn on the file: above every rank
constexpr int NO_RANK_HIGH = -1;  // below every rank

void work_out(const position& pos, pawn_entry& entry) {
    std::memset(&entry.files, 0, sizeof entry.files);
    entry.score = {};
    entry.passed_count[WHITE] = entry.passed_count[BLACK] = 0;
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
        for (int i = 0; i < pos.piece_count[colour]; ++i) {
            if (pos.pieces[colour][i].type != pawn) continue;
            const int square = pos.pieces[colour][i].location;
            const int file = square & 7;
            const int rank = square >> 4;
            ++entry.files.count[colour][file];
            if (rank < lowest[colour][file]) lowest[colour][file] = rank;
            if (rank > highest[colour][file]) highest[colour][file] = rank;
        }
    }

    for (int colour = WHITE; colour <= BLACK; ++colour) {
        const int pawn = colour == WHITE ? PAWN : -PAWN;
        const int sign = colour == WHITE ? 1 : -1;
        const int enemy = 1 - colour;
        const auto& own_count = entry.files.count[colour];
        for (int i = 0; i < pos.piece_count[colour]; ++i) {
            if (pos.pieces[colour][i].type != pawn) continue;
            const int square = pos.pieces[colour][i].location;
            const int file = square & 7;
            const int rank = square >> 4;
            if (own_count[file] > 1) add(entry.score, weights.doubled_pawn, sign);
            const bool left_empty = file == 0 || own_count[file - 1] == 0;
            const bool right_empty = file == 7 || own_count[file + 1] == 0;
            if (left_empty && right_empty) add(entry.score, weights.isolated_pawn, sign);

            // Passed: no enemy pawn ahead on its own or a neighbouring file, and no
            // own pawn ahead of it on its file.
            bool passed = true;
            for (int f = file > 0 ? file - 1 : 0; f <= (file < 7 ? file + 1 : 7) && passed; ++f)
                passed = colour == WHITE ? highest[enemy][f] <= rank : lowest[enemy][f] >= rank;
            if (!passed) continue;
            if (colour == WHITE ? highest[colour][file] > rank : lowest[colour][file] < rank) continue;
            add(entry.score, weights.passed_pawn[colour == WHITE ? rank : 7 - rank], sign);
            entry.passed[colour][entry.passed_count[colour]++] = static_cast<std::uint8_t>(square);
        }
    }
}

}  // namespace

phase_score pawn_structure(const position& pos, std::uint32_t key, pawn_cache& cache, pawn_files& files) {
    pawn_entry& entry = cache.entries[key % pawn_cache::ENTRIES];
    if (!entry.used || entry.key != key) {
        entry.key = key;
        entry.used = true;
        work_out(pos, entry);
    }
    files = entry.files;

    // What the pieces and kings add to the passed pawns.
    phase_score total = entry.score;
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        const int sign = colour == WHITE ? 1 : -1;
        for (int k = 0; k < entry.passed_count[colour]; ++k) {
            const int square = entry.passed[colour][k];
            const int relative_rank = colour == WHITE ? square >> 4 : 7 - (square >> 4);
            const int ahead = square + (colour == WHITE ? 16 : -16);
            if (pos.board[ahead]->type == EMPTY) add(total, weights.passed_pawn_free, sign * relative_rank);
            const int queening = colour == WHITE ? 112 + (square & 7) : square & 7;
            const int race = distance(pos.kings[1 - colour], queening) - distance(pos.kings[colour], queening);
            add(total, weights.passed_pawn_king_distance, sign * race);
        }
    }
    return total;
}

void pawn_cache::clear() {
    for (pawn_entry& entry : entries) entry.used = false;
}

}  // namespace strong
