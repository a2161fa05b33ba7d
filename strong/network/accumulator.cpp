// The accumulator of a position, and its update by a move, with AVX2 and without.
#include "strong/network/accumulator.h"

#include <cassert>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Computes accumulators in two ways: a full sum over the pieces on the board, and a step from a
// parent that takes away and adds the weight columns of the pieces a move touched. The step's
// changes are read from the position's last history record, turned into column pointers for each
// perspective, and applied by a vector or a portable loop. Both loops and the full sum end in the
// same 16-bit wrapping arithmetic, so their results agree bit for bit.
#define ROOKERY_AVX2_PATH 1
#endif

#include "moves/position_moves.h"
#include "strong/strong.h"

namespace strong {

namespace {

// The sign of the piece code gives the colour, so a code of 0 must not come here: it would count
// as Black.
piece_change change(int code, int square) {
    return {static_cast<std::uint8_t>(code > 0 ? WHITE : BLACK), static_cast<std::uint8_t>(kind_of(code)),
            static_cast<std::uint8_t>(sq64(square))};
}

// The columns of the changes as `perspective` sees them.
struct change_columns {
    const std::int16_t* removed[2];
    const std::int16_t* added[2];
};

// Pointers beyond the two counts stay null, so the update loops must be given the same counts as
// these changes.
change_columns columns(const move_changes& changes, const network& net, int perspective) {
    change_columns out{};
    for (int i = 0; i < changes.removed_count; ++i) {
        const piece_change& c = changes.removed[i];
        out.removed[i] = net.feature_weights[feature_index(perspective, c.colour, c.kind, c.square)];
    }
    for (int i = 0; i < changes.added_count; ++i) {
        const piece_change& c = changes.added[i];
        out.added[i] = net.feature_weights[feature_index(perspective, c.colour, c.kind, c.square)];
    }
    return out;
}

// Sums in 16 bits wrap, as the vector instructions' do; no accumulator of a network
// in use leaves 16 bits once a move's changes are all made.
inline std::int16_t wrapped(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

void update_portable(const std::int16_t* parent, const change_columns& columns, int removed, int added,
                     std::int16_t* child) {
    for (int i = 0; i < NETWORK_HIDDEN; ++i) {
        // Summing in int and wrapping once gives the same 16 bits as wrapping at each step: -32760
        // - 20 + 30 is -32750 here, and in 16 bits it passes through 32756 and still ends at
        // -32750.
        int value = parent[i];
        for (int r = 0; r < removed; ++r) value -= columns.removed[r][i];
        for (int a = 0; a < added; ++a) value += columns.added[a][i];
        child[i] = wrapped(value);
    }
}

#ifdef ROOKERY_AVX2_PATH
__attribute__((target("avx2"))) void update_avx2(const std::int16_t* parent, const change_columns& columns,
                                                 int removed, int added, std::int16_t* child) {
    constexpr int LANES = 16;
    // There is no loop for a remainder: the 256 units take exactly 16 rounds, and a hidden size
    // that is no multiple of 16 would run past the arrays.
    for (int i = 0; i < NETWORK_HIDDEN; i += LANES) {
        // Aligned loads fault unless the address is a multiple of 32; the arrays' alignas(64) and
        // columns of 512 bytes guarantee it.
        __m256i value = _mm256_load_si256(reinterpret_cast<const __m256i*>(parent + i));
        for (int r = 0; r < removed; ++r)
            value = _mm256_sub_epi16(value, _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.removed[r] + i)));
        for (int a = 0; a < added; ++a)
            value = _mm256_add_epi16(value, _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.added[a] + i)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(child + i), value);
    }
}
#endif

}  // namespace

move_changes changes_of_last_move(const position& pos) {
    assert(pos.hply > 0);
    const hist_rec& record = pos.history[pos.hply - 1];
    move_changes changes;
    changes.removed[changes.removed_count++] = change(record.moved, record.from);
    changes.added[changes.added_count++] = change(record.promote != 0 ? record.promote : record.moved, record.to);
    // En passant takes a pawn that does not stand on the mover's target square, so its own square
    // is used.
    if (record.captured != 0)
        changes.removed[changes.removed_count++] =
            change(record.captured, record.ep_capture != 0 ? record.ep_capture : record.to);
    // The king's step is already recorded above, and castling captures nothing, so the rook fits
    // in the second slot of each array.
    if (record.castle != 0) {
        const int colour = record.moved > 0 ? WHITE : BLACK;
        const castling_path& path = castling_path_of(pos, colour, record.castle);
        const int code = colour == WHITE ? ROOK : -ROOK;
        changes.removed[changes.removed_count++] = change(code, path.rook_from);
        changes.added[changes.added_count++] = change(code, path.rook_to);
    }
    return changes;
}

void refresh_accumulator(const position& pos, const network& net, accumulator& out) {
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        int sums[NETWORK_HIDDEN];
        for (int i = 0; i < NETWORK_HIDDEN; ++i) sums[i] = net.feature_bias[i];
        for (int colour = WHITE; colour <= BLACK; ++colour) {
            for (int k = 0; k < pos.piece_count[colour]; ++k) {
                const piece_change piece = change(pos.pieces[colour][k].type, pos.pieces[colour][k].location);
                const std::int16_t* column =
                    net.feature_weights[feature_index(perspective, piece.colour, piece.kind, piece.square)];
                for (int i = 0; i < NETWORK_HIDDEN; ++i) sums[i] += column[i];
            }
        }
        for (int i = 0; i < NETWORK_HIDDEN; ++i) out.values[perspective][i] = wrapped(sums[i]);
    }
}

void update_accumulator(const accumulator& parent, const move_changes& changes, const network& net,
                        accumulator& child, [[maybe_unused]] vector_path path) {
    // Each perspective needs its own columns: a white pawn on e2 (square 12) is input 12 for White
    // but 384 + 52 = 436 for Black. With no changes, as after a null move, the parent is simply
    // copied.
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        const change_columns used = columns(changes, net, perspective);
#ifdef ROOKERY_AVX2_PATH
        if (path == vector_path::avx2) {
            update_avx2(parent.values[perspective], used, changes.removed_count, changes.added_count,
                        child.values[perspective]);
            continue;
        }
#endif
        update_portable(parent.values[perspective], used, changes.removed_count, changes.added_count,
                        child.values[perspective]);
    }
}

}  // namespace strong
