// The endgame's knowledge: material that cannot mate, leads that seldom win, and how
// to mate a bare king.
#include "strong/squares.h"
#include "strong/strong.h"

namespace strong {

namespace {

// Steps from the nearest of the four centre squares, 0 to 6.
inline int centre_distance(int square) {
    // On b6, rank 5 and file 1, this gives 1 + 2 = 3; a corner gives 3 + 3 = 6.
    const int rank = rank_of(square);
    const int file = file_of(square);
    return (rank < 4 ? 3 - rank : rank - 4) + (file < 4 ? 3 - file : file - 4);
}

// The minor and major pieces a colour has, by the classic values.
inline int piece_material(const material_count& material, int colour) {
    const int* count = material.pieces[colour];
    return 3 * (count[KNIGHT_KIND] + count[BISHOP_KIND]) + 5 * count[ROOK_KIND] + 9 * count[QUEEN_KIND];
}

// Pawns count here, though piece_material leaves them out, so a king with one pawn is not bare.
inline bool bare_king(const material_count& material, int colour) {
    const int* count = material.pieces[colour];
    return count[PAWN_KIND] + count[KNIGHT_KIND] + count[BISHOP_KIND] + count[ROOK_KIND] + count[QUEEN_KIND] == 0;
}

// One step of the losing king away from the centre weighs as much as two steps of approach by the
// winning king.
constexpr int DRIVE_TO_EDGE = 20;
constexpr int KINGS_CLOSE = 10;

}  // namespace

// The counts include the kings, so three pieces means two kings and one other, which must be a
// knight or bishop. Four or more are never called drawn here, not even bishop against bishop.
bool insufficient_material(const position& pos) {
    const int total = pos.piece_count[WHITE] + pos.piece_count[BLACK];
    if (total > 3) return false;
    if (total == 2) return true;
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        for (int i = 0; i < pos.piece_count[colour]; ++i) {
            const int kind = kind_of(pos.pieces[colour][i].type);
            if (kind != KING_KIND && kind != KNIGHT_KIND && kind != BISHOP_KIND) return false;
        }
    }
    return true;
}

// Returns a multiplier in 64ths that evaluate applies to its score. The score must be from White's
// view, since its sign picks the side that is ahead; zero counts as White.
int material_scale(const material_count& material, int score) {
    const int strong_side = score >= 0 ? WHITE : BLACK;
    const int* count = material.pieces[strong_side];
    // A pawn may still promote, so the lead keeps its full weight.
    if (count[PAWN_KIND] > 0) return 64;
    const int own = piece_material(material, strong_side);
    if (own <= 3) return 0;
    if (own == 6 && count[KNIGHT_KIND] == 2) return 4;
    const int lead = own - piece_material(material, 1 - strong_side);
    // Rook against bishop leads by 5 - 3 = 2 and keeps a quarter of its score; queen against rook
    // leads by 4 and keeps all.
    if (lead <= 3) return 16;
    return 64;
}

// Added after the scaling, from White's view; zero unless one side is bare and the other has
// mating pieces.
int lone_king_score(const position& pos, const material_count& material) {
    for (int winner = WHITE; winner <= BLACK; ++winner) {
        const int loser = 1 - winner;
        if (!bare_king(material, loser)) continue;
        const int* count = material.pieces[winner];
        const bool mating = count[QUEEN_KIND] + count[ROOK_KIND] > 0 || count[BISHOP_KIND] >= 2 ||
                            (count[BISHOP_KIND] >= 1 && count[KNIGHT_KIND] >= 1);
        if (!mating) return 0;
        const int winner_king = pos.kings[winner];
        const int loser_king = pos.kings[loser];
        int edge = centre_distance(loser_king);
        if (count[QUEEN_KIND] + count[ROOK_KIND] == 0 && count[BISHOP_KIND] == 1) {
            // Bishop and knight mate only in a corner of the bishop's colour.
            int bishop = 0;
            for (int i = 0; i < pos.piece_count[winner]; ++i)
                if (kind_of(pos.pieces[winner][i].type) == BISHOP_KIND) bishop = pos.pieces[winner][i].location;
            const bool light = (rank_of(bishop) + file_of(bishop)) % 2 == 1;
            const int corner_a = light ? 7 : 0;       // h1 is light, a1 dark
            const int corner_b = light ? 112 : 119;   // a8 light, h8 dark
            const int nearest = distance(loser_king, corner_a) < distance(loser_king, corner_b)
                                    ? distance(loser_king, corner_a)
                                    : distance(loser_king, corner_b);
            // Replaces the centre distance, as the wrong corners would otherwise attract equally.
            // In the right corner this is 14, worth 280.
            edge = 2 * (7 - nearest);
        }
        const int score = DRIVE_TO_EDGE * edge + KINGS_CLOSE * (7 - distance(winner_king, loser_king));
        return winner == WHITE ? score : -score;
    }
    return 0;
}

}  // namespace strong
