// Squares of the 0x88 board as the Strong evaluation measures them: the rank, the
// file and the king's distance between two squares.
#pragma once

namespace strong {

constexpr int rank_of(int square) { return square >> 4; }
constexpr int file_of(int square) { return square & 7; }

// The king's steps from one on-board square to another, 0 to 7.
constexpr int distance(int a, int b) {
    const int ranks = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    const int files = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    return ranks > files ? ranks : files;
}

}  // namespace strong
