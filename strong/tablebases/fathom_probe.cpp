// Our position as the Fathom library reads it: a bitboard of each colour and of each
// kind (a1 = bit 0, h8 = bit 63), the en-passant square, the half-move clock and the
// side to move. Every call into the library is here; a build without it answers that
// no table holds anything.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "strong/tablebases/tablebases.h"

#ifdef ROOKERY_SYZYGY
#include <tbprobe.h>
#endif

namespace strong::tablebases {

#ifdef ROOKERY_SYZYGY

namespace {

struct bitboards {
    std::uint64_t colour[2] = {0, 0};
    std::uint64_t kings = 0, queens = 0, rooks = 0, bishops = 0, knights = 0, pawns = 0;
    unsigned en_passant = 0;  // 0: none (a1 can never be the square)
    bool white_to_move = true;
};

bitboards bitboards_of(const position& pos) {
    bitboards boards;
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        for (int i = 0; i < pos.piece_count[colour]; ++i) {
            const piece_rec& piece = pos.pieces[colour][i];
            const std::uint64_t bit = std::uint64_t{1} << sq64(piece.location);
            boards.colour[colour] |= bit;
            switch (std::abs(piece.type)) {
                case KING: boards.kings |= bit; break;
                case QUEEN: boards.queens |= bit; break;
                case ROOK: boards.rooks |= bit; break;
                case BISHOP: boards.bishops |= bit; break;
                case KNIGHT: boards.knights |= bit; break;
                default: boards.pawns |= bit; break;
            }
        }
    }
    boards.en_passant = pos.ep_location != 0 ? static_cast<unsigned>(sq64(pos.ep_location)) : 0;
    boards.white_to_move = pos.side == WHITE;
    return boards;
}

// Fathom's promotion code of a move: 0 for none, then queen, rook, bishop, knight.
unsigned promotion_code(const move_rec& move) {
    switch (std::abs(move.promote)) {
        case QUEEN: return TB_PROMOTES_QUEEN;
        case ROOK: return TB_PROMOTES_ROOK;
        case BISHOP: return TB_PROMOTES_BISHOP;
        case KNIGHT: return TB_PROMOTES_KNIGHT;
        default: return TB_PROMOTES_NONE;
    }
}

}  // namespace

bool built_with_tables() { return true; }

// The library's own words while it loads (its complaints about files, and those of
// freeing the tables it held) go nowhere: on standard output they would break the
// protocol, and the folder check has told the user what matters.
int load_into_fathom(const std::string& folders) {
    // The library cannot be emptied safely once it has tables (freeing them and
    // loading again, or loading an empty path, leaves it probing freed memory): a path
    // of no folder leaves it as it is, and the caller probes nothing.
    if (folders.empty()) return 0;
    std::fflush(stdout);
    std::fflush(stderr);
    const int kept_output = dup(STDOUT_FILENO);
    const int kept_errors = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    const bool loaded = tb_init(folders.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    if (kept_output >= 0) {
        dup2(kept_output, STDOUT_FILENO);
        close(kept_output);
    }
    if (kept_errors >= 0) {
        dup2(kept_errors, STDERR_FILENO);
        close(kept_errors);
    }
    return loaded ? static_cast<int>(TB_LARGEST) : 0;
}

bool probe_verdict(const position& pos, verdict& result) {
    const bitboards b = bitboards_of(pos);
    const unsigned answer = tb_probe_wdl(b.colour[WHITE], b.colour[BLACK], b.kings, b.queens, b.rooks, b.bishops,
                                         b.knights, b.pawns, 0, pos.board_status, b.en_passant, b.white_to_move);
    if (answer == TB_RESULT_FAILED) return false;
    result = static_cast<verdict>(answer);
    return true;
}

int probe_root_moves(position& pos, root_move_verdict* out) {
    if (pos.board_status != 0) return -1;
    const bitboards b = bitboards_of(pos);
    const std::int32_t clock = current_half_move_clock(pos);
    unsigned results[TB_MAX_MOVES];
    const unsigned answer =
        tb_probe_root(b.colour[WHITE], b.colour[BLACK], b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                      static_cast<unsigned>(clock < 0 ? 0 : clock), 0, b.en_passant, b.white_to_move, results);
    if (answer == TB_RESULT_FAILED) return -1;
    if (answer == TB_RESULT_CHECKMATE || answer == TB_RESULT_STALEMATE) return 0;

    // Our own legal moves, each matched to the library's answer for it: a move it has
    // no answer for means the two disagree about the position, and nothing is trusted.
    move_rec generated[MAX_MOVES_PER_PLY];
    const move_rec* const end = generate_moves(pos, generated);
    int count = 0;
    for (const move_rec* move = generated; move != end; ++move) {
        if (!make_move(pos, *move)) continue;
        take_back(pos);
        const unsigned from = static_cast<unsigned>(sq64(move->from));
        const unsigned to = static_cast<unsigned>(sq64(move->to));
        const unsigned promotes = promotion_code(*move);
        bool matched = false;
        for (int k = 0; k < TB_MAX_MOVES && results[k] != TB_RESULT_FAILED && !matched; ++k) {
            const unsigned r = results[k];
            if (TB_GET_FROM(r) != from || TB_GET_TO(r) != to || TB_GET_PROMOTES(r) != promotes) continue;
            const unsigned wdl = TB_GET_WDL(r);
            if (wdl > TB_WIN) return -1;
            out[count++] = {*move, static_cast<verdict>(wdl), static_cast<int>(TB_GET_DTZ(r))};
            matched = true;
        }
        if (!matched) return -1;
    }
    return count;
}

#else  // built without Fathom: no table holds anything

bool built_with_tables() { return false; }
int load_into_fathom(const std::string&) { return 0; }
bool probe_verdict(const position&, verdict&) { return false; }
int probe_root_moves(position&, root_move_verdict*) { return -1; }

#endif

}  // namespace strong::tablebases
