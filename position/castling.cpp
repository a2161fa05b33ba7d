// Castling paths: where the king and the rook of each right start and end, which
// squares must be empty and which the king passes, for kings and rooks on any files
// of their first rank.
#include <algorithm>
#include <iterator>

#include "position/position.h"

namespace {

constexpr std::uint8_t ALL_RIGHTS = 15;
constexpr int WHITE_RIGHTS = WHITE_KINGSIDE | WHITE_QUEENSIDE;
constexpr int BLACK_RIGHTS = BLACK_KINGSIDE | BLACK_QUEENSIDE;

// The king ends on the g file or the c file, the rook beside it towards the centre.
castling_path path_of(int king_from, int rook_from, int right) {
    const int rank_start = right < 2 ? 0 : 112;
    const bool king_side = right % 2 == 0;
    castling_path path{};
    path.king_from = static_cast<std::uint8_t>(king_from);
    path.rook_from = static_cast<std::uint8_t>(rook_from);
    path.king_to = static_cast<std::uint8_t>(rank_start + (king_side ? 6 : 2));
    path.rook_to = static_cast<std::uint8_t>(rank_start + (king_side ? 5 : 3));
    const int low = std::min({king_from, rook_from, int{path.king_to}, int{path.rook_to}});
    const int high = std::max({king_from, rook_from, int{path.king_to}, int{path.rook_to}});
    for (int square = low; square <= high; ++square)
        if (square != king_from && square != rook_from) path.empty[path.empty_count++] = static_cast<std::uint8_t>(square);
    const int king_step = path.king_to > king_from ? 1 : -1;
    for (int square = king_from + king_step; path.king_to != king_from && square != path.king_to; square += king_step)
        path.passage[path.passage_count++] = static_cast<std::uint8_t>(square);
    return path;
}

}  // namespace

castling_layout castling_layout_of(const int (&rook_squares)[4], const int (&king_squares)[2]) {
    castling_layout layout{};
    std::fill(std::begin(layout.kept_from), std::end(layout.kept_from), ALL_RIGHTS);
    std::fill(std::begin(layout.kept_to), std::end(layout.kept_to), ALL_RIGHTS);
    for (int right = 0; right < 4; ++right) {
        if (rook_squares[right] < 0) continue;
        const int colour = right < 2 ? WHITE : BLACK;
        const int king = king_squares[colour];
        const int rook = rook_squares[right];
        if (!on_board(rook) || !on_board(king) || rook == king || (rook >> 4) != (king >> 4)) continue;
        layout.paths[right] = path_of(king, rook, right);
        const auto bit = static_cast<std::uint8_t>(1 << right);
        layout.kept_from[king] &= static_cast<std::uint8_t>(~(colour == WHITE ? WHITE_RIGHTS : BLACK_RIGHTS));
        layout.kept_from[rook] &= static_cast<std::uint8_t>(~bit);
        layout.kept_to[rook] &= static_cast<std::uint8_t>(~bit);
    }
    return layout;
}

const castling_layout& standard_castling() {
    static const castling_layout layout = castling_layout_of({7, 0, 119, 112}, {4, 116});
    return layout;
}
