// Legal positions of a table's material probed, which makes the library load that
// table: the folder check's trial of every table, and the loading of every table
// before any search (Debian's Fathom is built without locks, so no two threads may
// ever be the first to probe a table at once).
#include "position/data.h"
#include "strong/tablebases/tablebases.h"

namespace strong::tablebases {

namespace {

// Placements tried for the positions wanted: a table of up to seven pieces finds its
// positions in the first few dozen.
constexpr int ATTEMPTS = 4000;

}  // namespace

void probe_material(const std::string& name, int positions, bool root_moves) {
    const std::size_t versus = name.find('v');
    if (versus == std::string::npos) return;
    position_snapshot kept;
    save_position(kept);
    // The pieces are placed by a fixed pseudo-random walk, White's as the name has
    // them before the 'v', Black's after it.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    int probed = 0;
    for (int attempt = 0; attempt < ATTEMPTS && probed < positions; ++attempt) {
        char squares[64] = {};
        bool placed = true;
        for (std::size_t i = 0; i < name.size() && placed; ++i) {
            if (i == versus) continue;
            const char letter = i < versus ? name[i] : static_cast<char>(name[i] - 'A' + 'a');
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const int square = static_cast<int>((seed >> 33) % 64);
            const bool back_rank = square < 8 || square >= 56;
            if (squares[square] != 0 || ((letter == 'P' || letter == 'p') && back_rank)) placed = false;
            else squares[square] = letter;
        }
        if (!placed) continue;
        const std::string fen = fen_placement(squares) + (attempt % 2 == 0 ? " w - - 0 1" : " b - - 0 1");
        if (!read_playable_position(fen.c_str())) continue;
        ++probed;
        verdict result = verdict::draw;
        probe_verdict(game, result);
        if (root_moves && probed % 4 == 0) {
            root_move_verdict moves[MAX_MOVES_PER_PLY];
            probe_root_moves(game, moves);
        }
    }
    restore_position(kept);
}

}  // namespace strong::tablebases
