// The model of win_draw_loss.h. With s the score and x = 2 m / 78 - 1 for the
// material m (x = -1 with bare kings, 1 at the start):
//     win  = sigmoid(( s - a(x)) / b(x))
//     loss = sigmoid((-s - a(x)) / b(x))
//     draw = 1 - win - loss
// a is the score at which the win becomes as likely as not, b how fast the chances
// turn with the score; both are cubics in x. a(x) > 0 everywhere on [-1, 1], so the
// draw's share is never negative. With less material a score needs to be larger to
// win, and it wins more surely once it is: a pawn up in a rook ending is often
// drawn, two pawns up rarely.
#include "frontend/common/win_draw_loss.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search/search.h"

namespace {

// Fitted by: /usr/bin/python3 trainer/wdl_fit.py --cpp /work/data/gen1-seed1.rkp
// to /work/data/gen1-seed1.rkp (3167569 records then): the Strong style's self-play at
// 5000 nodes a move, its games adjudicated by rookery-datagen. Log-loss on the tenth
// of the records held out of the fit: 0.7059, where a and b that ignore the material
// give 0.7743 and the results' frequencies alone 1.0976.
constexpr double A_COEFFICIENTS[] = {81.173267, -42.822082, 170.269308, -148.483577};
constexpr double B_COEFFICIENTS[] = {89.421023, 34.845055, 53.891220, -65.157164};

constexpr int FULL_MATERIAL = 78;

constexpr double polynomial(const double (&coefficients)[4], double x) {
    return ((coefficients[3] * x + coefficients[2]) * x + coefficients[1]) * x + coefficients[0];
}

constexpr double material_variable(int material) { return 2.0 * material / FULL_MATERIAL - 1.0; }

// a(x) > 0 keeps the win's and the loss's shares below 1 together; b(x) > 0 makes
// the win rise with the score. Checked at every material the model is asked about.
constexpr bool model_is_sound() {
    for (int material = 0; material <= FULL_MATERIAL; ++material) {
        const double x = material_variable(material);
        if (polynomial(A_COEFFICIENTS, x) <= 0 || polynomial(B_COEFFICIENTS, x) <= 0) return false;
    }
    return true;
}
static_assert(model_is_sound(), "the fitted a(x) and b(x) must stay above 0 for every material");

// The win's share in per mille of a score (for the loss: of the score negated).
int win_permille(double score, double a, double b) {
    return static_cast<int>(std::lround(1000.0 / (1.0 + std::exp(-(score - a) / b))));
}

int material_of(int code) {
    switch (std::abs(code)) {
        case PAWN: return 1;
        case KNIGHT:
        case BISHOP: return 3;
        case ROOK: return 5;
        case QUEEN: return 9;
        default: return 0;
    }
}

}  // namespace

int wdl_material(const position& pos) {
    int total = 0;
    for (int colour = 0; colour < 2; ++colour)
        for (int k = 0; k < pos.piece_count[colour]; ++k) total += material_of(pos.pieces[colour][k].type);
    return total;
}

wdl_chances wdl_permille(int score, int material) {
    if (score > MATE_THRESHOLD) return {1000, 0, 0};
    if (score < -MATE_THRESHOLD) return {0, 0, 1000};
    const double x = material_variable(std::clamp(material, 0, FULL_MATERIAL));
    const double a = polynomial(A_COEFFICIENTS, x);
    const double b = polynomial(B_COEFFICIENTS, x);
    int win = win_permille(score, a, b);
    int loss = win_permille(-score, a, b);
    // win + loss < 1 exactly, so the two rounded shares never pass 1000; should
    // floating point round them past it, the larger gives the excess back (they
    // differ then), so that a score and its negation still mirror.
    if (win + loss > 1000) (win > loss ? win : loss) -= win + loss - 1000;
    return {win, 1000 - win - loss, loss};
}
