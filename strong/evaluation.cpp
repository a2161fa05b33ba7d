// The Strong style's static evaluation: material and piece squares blended by game
// phase, mobility, king safety, the bishop pair, rooks on open files, the pawns'
// structure, and the endgame's knowledge of drawn material and the lone king.
#include <array>
#include <cstring>

#include "strong/strong.h"

namespace strong {

namespace {

// Material and piece-square values together, from White's view: by signed code + 7
// and 0x88 square. Filled from the weights by prepare_evaluation.
phase_score piece_square[15][BOARD_SLOTS];
bool prepared = false;

// What each kind adds to the game phase: 24 with all the pieces on the board, 0
// with none but kings and pawns.
constexpr int phase_weight[KIND_COUNT] = {0, 1, 1, 2, 4, 0};
constexpr int FULL_PHASE = 24;

constexpr int knight_steps[8] = {14, 31, 33, 18, -14, -31, -33, -18};
constexpr int bishop_steps[4] = {15, 17, -15, -17};
constexpr int rook_steps[4] = {16, 1, -16, -1};
constexpr int queen_steps[8] = {16, 1, -16, -1, 15, 17, -15, -17};

// Indexed by code & 31, as attack_tables does: the kind of each piece code.
constexpr int make_kind(int magnitude) {
    switch (magnitude) {
        case PAWN: return PAWN_KIND;
        case KNIGHT: return KNIGHT_KIND;
        case BISHOP: return BISHOP_KIND;
        case ROOK: return ROOK_KIND;
        case QUEEN: return QUEEN_KIND;
        default: return KING_KIND;
    }
}

// One colour's attacks, as the king-safety term gathers them.
struct attack_tally {
    int weight = 0;     // attacked squares around the enemy king, by attacker weight
    int attackers = 0;  // pieces that attack at least one of them
};

// What the pieces' terms ask of a square, one byte a board slot, gathered once per
// evaluation: who stands on it, whether a pawn of either colour guards it, whether it
// is a king's square or next to it. Only on-board slots are ever read.
enum square_flag : std::uint8_t {
    WHITE_PIECE = 1,
    BLACK_PIECE = 2,
    WHITE_PAWN_GUARD = 4,
    BLACK_PAWN_GUARD = 8,
    NEAR_WHITE_KING = 16,
    NEAR_BLACK_KING = 32,
};

struct square_flags {
    std::uint8_t at[BOARD_SLOTS];
};

constexpr std::uint8_t own_piece(int colour) { return colour == WHITE ? WHITE_PIECE : BLACK_PIECE; }
constexpr std::uint8_t pawn_guard(int colour) { return colour == WHITE ? WHITE_PAWN_GUARD : BLACK_PAWN_GUARD; }
constexpr std::uint8_t near_king(int colour) { return colour == WHITE ? NEAR_WHITE_KING : NEAR_BLACK_KING; }

template <int Colour, int N>
inline int leaper_reach(const square_flags& flags, int from, const int (&steps)[N], int& near) {
    int reach = 0;
    for (const int step : steps) {
        const int to = from + step;
        if (!on_board(to)) continue;
        const std::uint8_t square = flags.at[to];
        if (square & own_piece(Colour)) continue;
        reach += (square & pawn_guard(1 - Colour)) == 0;
        near += (square & near_king(1 - Colour)) != 0;
    }
    return reach;
}

template <int Colour, int N>
inline int slider_reach(const square_flags& flags, int from, const int (&steps)[N], int& near) {
    int reach = 0;
    for (const int step : steps) {
        int to = from + step;
        while (on_board(to)) {
            const std::uint8_t square = flags.at[to];
            if (square & own_piece(Colour)) break;
            reach += (square & pawn_guard(1 - Colour)) == 0;
            near += (square & near_king(1 - Colour)) != 0;
            if (square & own_piece(1 - Colour)) break;
            to += step;
        }
    }
    return reach;
}

// The pieces of one colour other than pawns: piece squares were added already;
// here mobility, king attack, rooks' files, a piece an enemy pawn attacks, a minor
// piece a pawn guards in the enemy half or the middle (an outpost).
template <int Colour>
phase_score piece_terms(const position& pos, const square_flags& flags, const pawn_files& files,
                        attack_tally& tally) {
    phase_score total;
    for (int i = 0; i < pos.piece_count[Colour]; ++i) {
        const int from = pos.pieces[Colour][i].location;
        const int code = pos.pieces[Colour][i].type;
        const int kind = kind_of(code);
        int near = 0;
        int reach = 0;
        switch (kind) {
            case KNIGHT_KIND: reach = leaper_reach<Colour>(flags, from, knight_steps, near); break;
            case BISHOP_KIND: reach = slider_reach<Colour>(flags, from, bishop_steps, near); break;
            case ROOK_KIND: {
                reach = slider_reach<Colour>(flags, from, rook_steps, near);
                const int file = from & 7;
                if (files.count[Colour][file] == 0)
                    add(total, files.count[1 - Colour][file] == 0 ? weights.rook_open_file : weights.rook_half_open_file, 1);
                break;
            }
            case QUEEN_KIND: reach = slider_reach<Colour>(flags, from, queen_steps, near); break;
            default: continue;
        }
        add(total, weights.mobility[kind], reach);
        const std::uint8_t square = flags.at[from];
        if (square & pawn_guard(1 - Colour)) add(total, weights.attacked_by_pawn, 1);
        const int relative_rank = Colour == WHITE ? from >> 4 : 7 - (from >> 4);
        if ((kind == KNIGHT_KIND || kind == BISHOP_KIND) && relative_rank >= 3 && relative_rank <= 5 &&
            (square & pawn_guard(Colour)))
            add(total, weights.outpost, 1);
        if (near > 0) {
            tally.weight += weights.king_attack[kind] * near;
            ++tally.attackers;
        }
    }
    return total;
}

// Marks the king's square and those next to it.
void mark_king_zone(square_flags& flags, int king, std::uint8_t flag) {
    for (const int step : {0, 15, 16, 17, 1, -15, -16, -17, -1})
        if (on_board(king + step)) flags.at[king + step] |= flag;
}

// Own pawns on the three files around the king, one and two ranks ahead of it.
int king_shield(const position& pos, int colour) {
    const int king = pos.kings[colour];
    const int forward = colour == WHITE ? 16 : -16;
    const int own_pawn = colour == WHITE ? PAWN : -PAWN;
    int shield = 0;
    for (int file_step = -1; file_step <= 1; ++file_step) {
        const int front = king + forward + file_step;
        if (!on_board(front)) continue;
        if (pos.board[front]->type == own_pawn) shield += weights.king_shield[0].middlegame;
        else if (on_board(front + forward) && pos.board[front + forward]->type == own_pawn)
            shield += weights.king_shield[1].middlegame;
    }
    return shield;
}

int king_danger(const attack_tally& tally) {
    if (tally.attackers < 2) return 0;
    const int danger = tally.weight * tally.weight / 64;
    return danger < weights.king_danger_limit ? danger : weights.king_danger_limit;
}

}  // namespace

int kind_of(int code) {
    static constexpr auto kinds = [] {
        std::array<int, 32> table{};
        for (int magnitude = 1; magnitude <= 7; ++magnitude) {
            table[static_cast<unsigned>(magnitude) & 31] = make_kind(magnitude);
            table[static_cast<unsigned>(-magnitude) & 31] = make_kind(magnitude);
        }
        return table;
    }();
    return kinds[static_cast<unsigned>(code) & 31];
}

void prepare_evaluation() {
    for (int square = 0; square < BOARD_SLOTS; ++square) {
        if (!on_board(square)) continue;
        const int rank = square >> 4;
        const int file = square & 7;
        const int folded_file = file < 4 ? file : 7 - file;
        for (const int magnitude : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING}) {
            const int kind = make_kind(magnitude);
            const phase_score& material = weights.material[kind];
            const phase_score& by_file = weights.file[kind][folded_file];
            const phase_score& white_rank = weights.rank[kind][rank];
            const phase_score& black_rank = weights.rank[kind][7 - rank];
            piece_square[7 + magnitude][square] = {material.middlegame + white_rank.middlegame + by_file.middlegame,
                                                   material.endgame + white_rank.endgame + by_file.endgame};
            piece_square[7 - magnitude][square] = {
                -(material.middlegame + black_rank.middlegame + by_file.middlegame),
                -(material.endgame + black_rank.endgame + by_file.endgame)};
        }
    }
    prepared = true;
}

int evaluate(const position& pos, pawn_cache& pawn_structures) {
    if (!prepared) prepare_evaluation();
    if (insufficient_material(pos)) return 0;

    phase_score total;
    int phase = 0;
    material_count material{};
    std::uint32_t pawn_key = 0;
    square_flags flags;
    std::memset(flags.at, 0, sizeof flags.at);
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        const int ahead = colour == WHITE ? 16 : -16;
        const std::uint8_t piece_flag = own_piece(colour);
        const std::uint8_t guard_flag = pawn_guard(colour);
        for (int i = 0; i < pos.piece_count[colour]; ++i) {
            const int square = pos.pieces[colour][i].location;
            const int code = pos.pieces[colour][i].type;
            const phase_score& value = piece_square[code + 7][square];
            total.middlegame += value.middlegame;
            total.endgame += value.endgame;
            const int kind = kind_of(code);
            phase += phase_weight[kind];
            ++material.pieces[colour][kind];
            flags.at[square] |= piece_flag;
            if (kind == PAWN_KIND) {
                pawn_key ^= piece_key(code, square);
                if (on_board(square + ahead - 1)) flags.at[square + ahead - 1] |= guard_flag;
                if (on_board(square + ahead + 1)) flags.at[square + ahead + 1] |= guard_flag;
            }
        }
    }
    // The pawns' entry is fetched from memory while the kings' zones are marked.
    __builtin_prefetch(&pawn_structures.entries[pawn_key % pawn_cache::ENTRIES]);
    mark_king_zone(flags, pos.kings[WHITE], NEAR_WHITE_KING);
    mark_king_zone(flags, pos.kings[BLACK], NEAR_BLACK_KING);
    if (material.pieces[WHITE][BISHOP_KIND] >= 2) add(total, weights.bishop_pair, 1);
    if (material.pieces[BLACK][BISHOP_KIND] >= 2) add(total, weights.bishop_pair, -1);

    pawn_files files;
    const phase_score pawns = pawn_structure(pos, pawn_key, pawn_structures, files);
    add(total, pawns, 1);

    attack_tally white_attacks, black_attacks;
    add(total, piece_terms<WHITE>(pos, flags, files, white_attacks), 1);
    add(total, piece_terms<BLACK>(pos, flags, files, black_attacks), -1);
    total.middlegame += king_shield(pos, WHITE) - king_shield(pos, BLACK);
    total.middlegame += king_danger(white_attacks) - king_danger(black_attacks);
    add(total, weights.tempo, pos.side == WHITE ? 1 : -1);

    if (phase > FULL_PHASE) phase = FULL_PHASE;
    int score = (total.middlegame * phase + total.endgame * (FULL_PHASE - phase)) / FULL_PHASE;
    score = score * material_scale(material, score) / 64 + lone_king_score(pos, material);
    return pos.side == WHITE ? score : -score;
}

int evaluate(const position& pos, pawn_cache& pawn_structures, score_cache& scores) {
    score_cache::entry& entry = scores.entries[pos.key & (score_cache::ENTRIES - 1)];
    if (entry.key == pos.key && entry.generation == scores.generation) return entry.score;
    const int score = evaluate(pos, pawn_structures);
    entry = {pos.key, scores.generation, score};
    return score;
}

void score_cache::new_generation() {
    if (++generation != 0) return;
    // After four billion searches the count starts again, the old entries forgotten.
    for (entry& old : entries) old = entry{};
    generation = 1;
}

}  // namespace strong
