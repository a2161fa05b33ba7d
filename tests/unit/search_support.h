// Helpers shared by the search tests: the position as a comparable text, playing a
// printed line out move by move, and reading the lines think() prints.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/xboard/xboard.h"
#include "support/engine_state.h"

// Positions several search tests use.
// White Ra8, Kg6 against Kh8: Black to move is checkmated.
inline constexpr const char* BLACK_CHECKMATED_FEN = "R6k/8/6K1/8/8/8/8/8 b - - 0 1";
// White Qf7, Kg6 against Kh8: Black to move is stalemated.
inline constexpr const char* BLACK_STALEMATED_FEN = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// White Kg1, Ra1 against a bare Kg8: nothing can be taken.
inline constexpr const char* ROOK_UP_FEN = "6k1/8/8/8/8/8/8/R5K1 w - - 0 1";
// White Kg1, Rd1 against Kg8, Qd5: the queen hangs, and nothing answers its capture.
inline constexpr const char* HANGING_QUEEN_FEN = "6k1/8/8/3q4/8/8/8/3R2K1 w - - 0 1";
// A middlegame full of exchanges, pins and castling on both sides.
inline constexpr const char* TACTICAL_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A quieter middlegame with a knight deep in White's camp.
inline constexpr const char* MIDDLEGAME_FEN = "2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1";

// A position with a mate: the plies to it from the root and the first move of it.
struct mate_case {
    const char* fen;
    int plies;          // to the mate, counted from the root
    const char* first;  // the only move that mates this fast
};

// Everything a search must give back as it found it: what stands on every square,
// the side to move, rights, en-passant square, clocks, kings, counts, ply, hply and
// hash. Piece-list order is left out on purpose: a capture taken back re-enters its
// list at the end.
inline std::string position_signature() {
    std::ostringstream out;
    for (int s = 0; s < BOARD_SLOTS; ++s)
        if (on_board(s)) out << board[s]->type << ',';
    out << " side " << side << " ep " << ep_location << " status " << int{board_status} << " clocks "
        << half_move_clock << '/' << full_move_number << " kings " << kings[WHITE] << '/' << kings[BLACK]
        << " counts " << piece_count[WHITE] << '/' << piece_count[BLACK] << " ply " << ply << " hply " << hply
        << " hash " << hash;
    return out.str();
}

// The coordinate text of a move as showPV prints it ("e7e8q").
inline std::string coordinate_text(const move_rec& move) {
    char text[6] = {};
    move_text(move, true, text);
    return text;
}

// The record of the move at the current ply whose text is `text`, found among the
// generated moves; false when there is none.
inline bool find_generated_move(const std::string& text, move_rec& found) {
    generate_moves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (coordinate_text(move_list[i]) == text) {
            found = move_list[i];
            return true;
        }
    }
    return false;
}

// Plays a blank-separated line of coordinate moves from the current position, each
// of which must be generated there and be legal, then takes all of them back.
inline testing::AssertionResult line_is_legal(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    int made = 0;
    testing::AssertionResult result = testing::AssertionSuccess();
    while (words >> word) {
        move_rec move{};
        if (!find_generated_move(word, move)) {
            result = testing::AssertionFailure() << "'" << word << "' (move " << made + 1 << " of '" << line
                                                 << "') is not generated";
            break;
        }
        if (!make_move(move)) {
            result = testing::AssertionFailure() << "'" << word << "' (move " << made + 1 << " of '" << line
                                                 << "') leaves the king attacked";
            break;
        }
        ++made;
    }
    while (made-- > 0) take_back();
    return result;
}

// Plays one move of the game, given in coordinate text, which must be legal here;
// like the game flow, the next search starts from ply 0 with the move in the history.
inline void play_game_move(const std::string& text) {
    move_rec move{};
    ASSERT_TRUE(find_generated_move(text, move)) << text;
    ASSERT_TRUE(make_move(move)) << text;
    ply = 0;
}

// Row 0 of the principal-variation table as showPV would print it, without the
// trailing newline.
inline std::string root_line() {
    std::string text;
    for (int i = 0; i < pv_length[0]; ++i) text += coordinate_text(pv[0][i]) + ' ';
    return text;
}

// Whether a record is the "no move" record of a cleared table.
inline bool is_no_move(const move_rec& move) { return move.from == 0 && move.to == 0; }

// One line printed by think() after a completed depth.
struct printed_line {
    int depth = 0;
    int score = 0;
    int seconds = 0;
    std::uint64_t nodes = 0;
    std::string pv;         // the principal variation, each move followed by a blank
    std::string raw;        // the whole line, without its newline
};

// Splits think()'s output into its lines; each must carry the four numbers in the
// "%3d %5d %5d %9d " layout, followed by the line of moves.
inline std::vector<printed_line> parse_search_output(const std::string& output) {
    std::vector<printed_line> lines;
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text)) {
        printed_line line;
        line.raw = text;
        const int fields = std::sscanf(text.c_str(), "%d %d %d %" SCNu64, &line.depth, &line.score,
                                       &line.seconds, &line.nodes);
        EXPECT_EQ(fields, 4) << "not a search line: '" << text << "'";
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%3d %5d %5d %9" PRIu64 " ", line.depth, line.score, line.seconds,
                      line.nodes);
        EXPECT_EQ(text.compare(0, std::strlen(prefix), prefix), 0)
            << "line '" << text << "' does not begin with '" << prefix << "'";
        if (text.size() >= std::strlen(prefix)) line.pv = text.substr(std::strlen(prefix));
        lines.push_back(line);
    }
    EXPECT_TRUE(output.empty() || output.back() == '\n') << "output does not end its last line";
    return lines;
}

// Runs the version-1 loop's search (think_in_version1, in the style in play) from the
// current position with the given depth limit and returns its parsed lines.
inline std::vector<printed_line> think_to_depth(int depth) {
    max_depth = depth;
    const std::string output = capture_stdout([] { think_in_version1(); });
    return parse_search_output(output);
}
