// strong::weights written out as the file weights.cpp.
#include "strong/strong.h"
#include "strong/tuning/tuning.h"

namespace tuning {

// Prints a complete C++ source file to standard output: the header as comment lines, then one
// braced initializer holding the current values of strong::weights. The initializer is positional,
// so the order of the printf calls must follow the member order of evaluation_weights; the
// comments printed between the values name them for readers only.
void print_weights(const std::vector<std::string>& header) {
    // An empty header line becomes a bare "//", without a trailing space. A line must hold no
    // newline, or its remainder would land outside the comment.
    for (const std::string& line : header) std::printf("//%s%s\n", line.empty() ? "" : " ", line.c_str());
    std::printf("#include \"strong/strong.h\"\n\nnamespace strong {\n\nevaluation_weights weights = {\n");
    const auto& w = strong::weights;
    // The longest text, two 11-character ints such as -2147483648 with braces, comma and space,
    // takes 26 characters plus the terminator, so 32 is enough.
    const auto pair = [](const strong::phase_score& s) {
        char text[32];
        std::snprintf(text, sizeof text, "{%d, %d}", s.middlegame, s.endgame);
        return std::string(text);
    };
    // `n` must be the length of the array behind `s`, which the pointer no longer carries. Two
    // king shield scores give {{20, 0}, {13, 0}}.
    const auto list = [&](const strong::phase_score* s, int n) {
        std::string text = "{";
        for (int i = 0; i < n; ++i) {
            if (i > 0) text += ", ";
            text += pair(s[i]);
        }
        return text + "}";
    };
    const char* kinds[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    // The string list() returns lives until the printf statement ends, so its c_str() stays valid
    // for the call.
    std::printf("    // material: pawn, knight, bishop, rook, queen, king\n    %s,\n", list(w.material, 6).c_str());
    std::printf("    // rank, from the owner's first rank to its eighth\n    {\n");
    for (int k = 0; k < 6; ++k) std::printf("        %s,  // %s\n", list(w.rank[k], 8).c_str(), kinds[k]);
    std::printf("    },\n    // file: a/h, b/g, c/f, d/e\n    {\n");
    for (int k = 0; k < 6; ++k) std::printf("        %s,  // %s\n", list(w.file[k], 4).c_str(), kinds[k]);
    std::printf("    },\n");
    std::printf("    // mobility per square: pawn, knight, bishop, rook, queen, king\n    %s,\n", list(w.mobility, 6).c_str());
    std::printf("    // a piece an enemy pawn attacks, a minor piece on an outpost\n    %s,\n    %s,\n",
                pair(w.attacked_by_pawn).c_str(), pair(w.outpost).c_str());
    std::printf("    // bishop pair\n    %s,\n", pair(w.bishop_pair).c_str());
    std::printf("    // rook on an open file, on a half-open file\n    %s,\n    %s,\n", pair(w.rook_open_file).c_str(),
                pair(w.rook_half_open_file).c_str());
    std::printf("    // passed pawn by rank\n    %s,\n", list(w.passed_pawn, 8).c_str());
    std::printf("    // passed pawn with its next square free, per rank\n    %s,\n", pair(w.passed_pawn_free).c_str());
    std::printf("    // passed pawn: the kings' race to its queening square, per square\n    %s,\n",
                pair(w.passed_pawn_king_distance).c_str());
    std::printf("    // doubled pawn, isolated pawn\n    %s,\n    %s,\n", pair(w.doubled_pawn).c_str(),
                pair(w.isolated_pawn).c_str());
    std::printf("    // king shield: a pawn one rank ahead, two ranks ahead\n    %s,\n", list(w.king_shield, 2).c_str());
    std::printf("    // king attack weight per square: pawn, knight, bishop, rook, queen, king\n    {");
    // These weights are plain ints, not phase pairs, so they bypass list(): {0, 13, 13, 11, 25,
    // 0}.
    for (int k = 0; k < 6; ++k) std::printf("%s%d", k ? ", " : "", w.king_attack[k]);
    std::printf("},\n    // the most the king danger may cost\n    %d,\n", w.king_danger_limit);
    std::printf("    // tempo\n    %s,\n", pair(w.tempo).c_str());
    std::printf("};\n\n}  // namespace strong\n");
}

}  // namespace tuning
